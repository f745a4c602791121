// learn panel: filled in next
"use strict";
