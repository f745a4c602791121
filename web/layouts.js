// layouts panel: filled in next
"use strict";
