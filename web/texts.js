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
  layoutsHint: {
    zh: "把卡格式写成一行，或填下面的表格；用一个数据帧试一试；起个名字保存。保存的格式只留在这个浏览器里，会加入上面的识别结果，" +
      "也可以用链接分享，或导出成 kavrino-cli --formats-file 的文件。",
    en: "Write a card layout as one line, or fill in the form; try it on a frame; save it with a name. Saved layouts stay " +
      "in this browser, join the readings above, and can be shared as a link or exported as a file for kavrino-cli --formats-file.",
  },
  layoutTextLabel: { zh: "格式行", en: "Layout line" },
  layoutOk: { zh: "有效的 {0} 位格式。", en: "A valid {0}-bit layout." },
  layoutError: { zh: "这一行还不是有效的格式：{0}", en: "Not a layout yet: {0}" },
  layoutHuge: {
    zh: "太长了：{0} 个字符，最多只读 {1} 个字节。",
    en: "Too long: {0} characters; at most {1} bytes are read.",
  },
  layoutNameLabel: { zh: "名称", en: "Name" },
  layoutSave: { zh: "保存", en: "Save" },
  layoutNew: { zh: "新建", en: "New" },
  layoutEditing: { zh: "正在编辑：{0}", en: "Editing: {0}" },
  layoutSaved: { zh: "已保存：{0}", en: "Saved: {0}" },
  layoutNeedsName: { zh: "请给这个格式起个名字。", en: "Give the layout a name." },
  layoutNameTaken: {
    zh: "已经有一个名为“{0}”的格式：请换个名字，或编辑那一个。",
    en: "A layout named “{0}” is saved already: choose another name, or edit that one.",
  },
  layoutsFull: { zh: "最多保存 {0} 个格式；请先删除一个。", en: "At most {0} layouts are kept; delete one first." },
  layoutsNotStored: {
    zh: "浏览器不允许本页保存（隐私模式或存储已满）。",
    en: "This browser did not let the page keep it (private mode, or its storage is full).",
  },
  layoutsNotReady: { zh: "页面还在加载，请稍候。", en: "The page is still loading." },
  layoutGone: { zh: "这个格式已经不在了。", en: "That layout is no longer saved." },
  frameTooLong: { zh: "太长了：数据帧最多 64 位。", en: "Too long: a frame has at most 64 bits." },
  frameLength: {
    zh: "这个格式的数据帧有 {0} 位：{1} 个16进制数字，或 0b 加 {0} 位。",
    en: "A frame of this layout has {0} bits: {1} hex digits, or 0b and its {0} bits.",
  },
  frameNotDigits: {
    zh: "数据帧是16进制数字（可带 0x），或 0b 加各位。",
    en: "A frame is hex digits (0x optional), or 0b and its bits.",
  },

  formHeading: { zh: "表格", en: "As a form" },
  formBits: { zh: "总位数", en: "Bit length" },
  formFields: { zh: "字段（fc 设施码，cn 卡号）", en: "Fields (fc the facility, cn the card)" },
  formFieldName: { zh: "名称", en: "Name" },
  formFieldFirst: { zh: "起始位", en: "First bit" },
  formFieldLength: { zh: "长度", en: "Length" },
  formAddField: { zh: "添加字段", en: "Add a field" },
  formParity: { zh: "校验位", en: "Parity bits" },
  formParityAt: { zh: "位置", en: "Bit" },
  formParityKind: { zh: "类型", en: "Kind" },
  formParityOver: { zh: "覆盖的位", en: "Covers bits" },
  formAddParity: { zh: "添加校验位", en: "Add a parity bit" },
  formRemove: { zh: "删除", en: "Remove" },
  formRemoveField: { zh: "删除字段 {0}", en: "Remove the field {0}" },
  formRemoveParity: { zh: "删除第 {0} 位的校验", en: "Remove the parity bit {0}" },
  formOne: { zh: "固定为 1 的位", en: "Fixed 1 bits" },
  formZero: { zh: "固定为 0 的位", en: "Fixed 0 bits" },
  formSkip: { zh: "任意值的位", en: "Bits of any value" },
  parityEven: { zh: "偶校验", en: "even" },
  parityOdd: { zh: "奇校验", en: "odd" },

  previewFrameLabel: {
    zh: "用一个数据帧试一试（16进制或 0b 加各位；不填：各字段为 0）",
    en: "Try it on a frame (hex, or 0b and the bits; empty: every field 0)",
  },

  savedHeading: { zh: "已保存的格式", en: "Saved layouts" },
  savedNone: { zh: "还没有保存的格式。", en: "No layouts saved yet." },
  savedRename: { zh: "{0} 的名称", en: "Name of {0}" },
  savedEdit: { zh: "编辑", en: "Edit" },
  savedDelete: { zh: "删除", en: "Delete" },
  savedLink: { zh: "分享链接", en: "Link to share" },
  savedCopyLink: { zh: "复制链接", en: "Copy the link" },
  savedDeleteAsk: { zh: "删除格式“{0}”？", en: "Delete the layout “{0}”?" },
  savedDeleted: { zh: "已删除：{0}", en: "Deleted: {0}" },
  savedRenamed: { zh: "已改名：{0}", en: "Renamed: {0}" },

  linkAsk: { zh: "这个链接带来一个格式“{0}”。要加入你的格式吗？", en: "This link brings a layout, “{0}”. Add it to your layouts?" },
  linkAdd: { zh: "加入", en: "Add it" },
  linkAdded: { zh: "已从链接加入：{0}", en: "Added from the link: {0}" },
  linkBroken: { zh: "链接里的格式读不出来，没有加入：{0}", en: "The link's layout cannot be read, so nothing was added: {0}" },
  linkBad: {
    zh: "链接已损坏（被截断或改动过），没有加入任何格式。",
    en: "The link is broken (cut short or changed), so nothing was added.",
  },
  linkHuge: {
    zh: "链接里的格式太长（{0} 个字符，格式最多 {1} 个），没有加入。",
    en: "The link's layout is too long ({0} characters; a layout has at most {1}), so nothing was added.",
  },
  askYes: { zh: "确定", en: "Yes" },
  askCancel: { zh: "取消", en: "Cancel" },
  askClose: { zh: "关闭", en: "Close" },

  exportButton: { zh: "导出为 kavrino-cli 格式文件", en: "Export for kavrino-cli" },
  importLabel: { zh: "导入格式文件", en: "Import a formats file" },
  importTooBig: {
    zh: "文件超过 1 MiB，格式文件只有几行文字：没有导入。",
    en: "The file is over 1 MiB, and a formats file is a few lines of text: nothing was imported.",
  },
  importNul: { zh: "文件含有 NUL 字节，不是文本文件：没有导入。", en: "The file holds NUL bytes, so it is not text: nothing was imported." },
  importNotText: { zh: "文件不是 UTF-8 文本：没有导入。", en: "The file is not UTF-8 text: nothing was imported." },
  importError: { zh: "无法按格式文件读取，没有导入：{0}", en: "Not a formats file, so nothing was imported: {0}" },
  importDone: { zh: "导入了 {0} 个格式；{1} 个已经有了。", en: "Imported {0} layouts; {1} were saved already." },
  importEmpty: { zh: "文件里没有格式。", en: "The file holds no layouts." },
  // ---- end own layouts ----

  // ---- Learn from samples (learn.js) ----
  learnHeading: { zh: "由样卡推算格式", en: "Learn a layout from sample cards" },
  // ---- end learn ----

  // ---- Lists (batch-panel.js) ----
  // ---- end lists ----
};
