// The page's language (zh or en): the switch's choice, kept, else the
// browser's. Each panel (main > section) shows its data-text texts in it; the
// form keeps the window's Chinese. A "kavrino-language" event tells a change.
import { Texts } from "./texts.js";

const LanguageKey = "kavrino-language";
const LangAttribute = { zh: "zh-CN", en: "en" };
const switcher = document.getElementById("LanguageSwitch");

const stored = () => { try { return localStorage.getItem(LanguageKey); } catch { return null; } };
let language = stored() in LangAttribute ? stored()
  : (navigator.languages?.[0] ?? navigator.language ?? "").toLowerCase().startsWith("zh") ? "zh" : "en";

export const text = (key, ...values) => {
  const entry = Texts[key];
  const found = entry ? entry[language] : key;
  return found.replace(/\{(\d)\}/g, (_, index) => values[Number(index)]);
};

// Also for a panel whose markup or texts arrive later.
export function applyLanguage() {
  for (const section of document.querySelectorAll("main > section")) {
    section.lang = LangAttribute[language];
    for (const element of section.querySelectorAll("[data-text]")) element.textContent = text(element.dataset.text);
  }
  const other = language === "zh" ? "en" : "zh";
  switcher.textContent = Texts.languageName[other];
  switcher.lang = LangAttribute[other];
  switcher.setAttribute("aria-label", `${Texts.languageSwitch[language]}: ${Texts.languageName[other]}`);
}
switcher.addEventListener("click", () => {
  language = language === "zh" ? "en" : "zh";
  try { localStorage.setItem(LanguageKey, language); } catch { /* private mode: for this visit only */ }
  applyLanguage();
  document.dispatchEvent(new CustomEvent("kavrino-language", { detail: language }));
});
applyLanguage();

export const currentLanguage = () => language;
