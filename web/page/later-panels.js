// The panels below the identify box, loaded by kavrino.js once the form
// works: their texts, then each panel's module, one line a
// panel. Each module imports what it uses.
import "./texts-later.js";
import "./layouts.js";
import "./learn.js";
import "./batch-panel.js";
import "./capture.js";
