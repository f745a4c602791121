// Every text of the page's new panels, in Chinese and English, one key a
// text; {0}, {1} are filled in by the panel. The form keeps the window's own
// Chinese texts.
"use strict";

self.KavrinoTexts = {
  languageName: { zh: "中文", en: "English" },
  languageSwitch: { zh: "语言", en: "Language" },
  identifyHeading: { zh: "识别卡号", en: "Identify a card" },
  identifyHint: {
    zh: "输入手上的任何号码：WG34 或 WG26 卡号、设施码和卡号、卡面印的号码、16进制字节或韦根数据帧。边输入边列出每种读法，最可能的在前。",
    en: "Type whatever you have: a WG34 or WG26 number, facility and card numbers, the card's printed line, hex bytes " +
      "or a Wiegand frame. Every way to read it shows as you type, the likeliest first.",
  },
  identifyInputLabel: { zh: "卡号、16进制或数据帧", en: "Card number, hex or frame" },
  readingsFound: { zh: "{0} 种读法", en: "{0} readings" },
  noReading: {
    zh: "读不出卡号：不是 WG34 或 WG26 卡号、已知格式的设施码和卡号、16进制字节，也不是已知长度的数据帧。",
    en: "Reads as no card: not a WG34 or WG26 number, facility and card numbers of a known format, hex bytes, " +
      "or a frame of a known length.",
  },
  noneConsistent: {
    zh: "没有一种读法通过校验；下面的读法仅供对照。",
    en: "No reading passes its checks; the readings below are shown to compare.",
  },
  tooLong: {
    zh: "太长了：{0} 个字符，最多只读 {1} 个字节。请只输入一个卡号。",
    en: "Too long: {0} characters; at most {1} bytes are read. Type one card at a time.",
  },

  encodeHeading: { zh: "反过来：由号码得到数据帧", en: "The other way: from the numbers to the frame" },
  encodeFormat: { zh: "卡格式", en: "Card format" },
  encodeRange: { zh: "{0} 到 {1}", en: "{0} to {1}" },
  encodeNotNumber: { zh: "请输入 0 到 {0} 之间的整数", en: "Type a whole number from 0 to {0}" },
  encodeTooBig: { zh: "太大了：最大 {0}", en: "Too big: at most {0}" },

  kind_wg34: { zh: "WG34 卡号", en: "WG34 number" },
  kind_wg26: { zh: "WG26 卡号", en: "WG26 number" },
  kind_hex: { zh: "16进制字节", en: "Hex bytes" },
  kind_printed: { zh: "卡面印的号码", en: "Printed on the card" },
  "kind_fc-cn": { zh: "设施码和卡号", en: "Facility and card" },
  kind_frame: { zh: "数据帧", en: "Frame" },
  "kind_data-without-parity": { zh: "不带校验位的数据", en: "Data without parity" },

  confidence_verified: { zh: "已验证", en: "verified" },
  confidence_documented: { zh: "有文档", en: "documented" },
  confidence_reference: { zh: "单一来源", en: "one source" },
  confidence_custom: { zh: "自定义", en: "your own" },

  field_facility: { zh: "设施码", en: "facility" },
  field_company: { zh: "公司码", en: "company" },
  field_card: { zh: "卡号", en: "card" },
  field_oem: { zh: "OEM 码", en: "OEM" },
  role_even: { zh: "偶校验位", en: "even parity" },
  role_odd: { zh: "奇校验位", en: "odd parity" },
  role_one: { zh: "固定为 1", en: "fixed 1" },
  role_zero: { zh: "固定为 0", en: "fixed 0" },
  role_skip: { zh: "任意值", en: "any value" },

  numberFrame: { zh: "数据帧（16进制）", en: "Frame (hex)" },
  numberFrameBits: { zh: "数据帧（各位）", en: "Frame (bits)" },
  numberWg34: { zh: "WG34 卡号", en: "WG34 number" },
  numberWg26: { zh: "WG26 卡号", en: "WG26 number" },
  copy: { zh: "复制", en: "Copy" },
  copyWhat: { zh: "复制{0}", en: "Copy the {0}" },
  copied: { zh: "已复制", en: "Copied" },

  reason_printedAgree: { zh: "卡面的号码相符", en: "printed numbers agree" },
  reason_printedDisagree: {
    zh: "卡面的号码不符：这个 WG34 卡号是设施码 {0}、卡号 {1}",
    en: "printed numbers disagree: the WG34 number is facility {0}, card {1}",
  },
  reason_wg34: { zh: "10位 WG34 卡号", en: "10-digit WG34 number" },
  reason_wg34Filled: { zh: "WG34 卡号，前面补 0 到 10 位", en: "WG34 number, zero-filled to 10 digits" },
  reason_wg26: { zh: "8位 WG26 卡号", en: "8-digit WG26 number" },
  reason_wg26Filled: { zh: "WG26 卡号，前面补 0 到 8 位", en: "WG26 number, zero-filled to 8 digits" },
  reason_hex: { zh: "4 个16进制字节", en: "4 hex bytes" },
  reason_hexFilled: { zh: "16进制，前面补 0 到 4 个字节", en: "hex, zero-filled to 4 bytes" },
  reason_fieldsFit: { zh: "号码放得进 {0}", en: "the numbers fit {0}" },
  reason_fieldsLeftOut: { zh: "没给的字段按 0 算", en: "the fields not given taken as 0" },
  reason_noParityBits: { zh: "没有校验位", en: "no parity bits" },
  reason_parityOk: { zh: "校验通过", en: "parity ok" },
  reason_anyBitsFit: { zh: "没有校验：任何 {0} 位都符合", en: "no parity: any {0} bits fit" },
  reason_fixedOk: { zh: "没有校验；固定位正确", en: "no parity; fixed bits ok" },
  reason_parityFails: { zh: "第 {0} 位校验不通过", en: "parity bit {0} fails" },
  reason_fixedFails: { zh: "第 {0} 位固定位不对", en: "fixed bit {0} is wrong" },
  reason_parityAdded: { zh: "数据里没有校验位：已按 {0} 补上", en: "no parity bits in the text: the parity of {0} added" },
  reason_decimalAsHex: { zh: "10进制数字按16进制读", en: "decimal digits read as hex" },
  reasonJoin: { zh: "；", en: "; " },

  stripLabel: { zh: "数据帧的各位", en: "The frame's bits" },
  stripHint: { zh: "点选校验位（✓ ✗），看它覆盖哪些位。", en: "Select a parity bit (✓ ✗) to see the bits it covers." },
  legend: { zh: "图例", en: "Key" },
  bitCell: { zh: "第 {0} 位，{1}，{2}", en: "bit {0}, {1}, {2}" },
  bitCellChecked: { zh: "第 {0} 位，{1}，{2}，{3}", en: "bit {0}, {1}, {2}, {3}" },
  checkOk: { zh: "通过", en: "ok" },
  checkFails: { zh: "不通过", en: "fails" },
  parityWords: {
    zh: "第 {0} 位 = {1}：{2}，覆盖第 {3} 位：{4} 个 1 → {5}",
    en: "bit {0} = {1}: {2} over bits {3}: {4} ones → {5}",
  },
  fixedWords: { zh: "第 {0} 位 = {1}：{2} → {3}", en: "bit {0} = {1}: {2} → {3}" },

  // ---- Own layouts (layouts.js) ----
  layoutsHeading: { zh: "自定义卡格式", en: "Your own card layouts" },
  // ---- end own layouts ----

  // ---- Learn from samples (learn.js) ----
  learnHeading: { zh: "由样卡推算格式", en: "Learn a layout from sample cards" },
  // ---- end learn ----

  // ---- Lists (batch-panel.js) ----
  // ---- end lists ----
};
