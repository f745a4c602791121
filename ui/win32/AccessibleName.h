#pragma once

// The names screen readers announce for the window's controls. Windows would
// guess them from a neighbouring label (one name for the first of four byte
// fields, none for the rest); the window states them itself, as the Qt
// window does through AT-SPI.

#include <windows.h>

#include <string>

namespace kavrino {

// For WM_GETOBJECT sent to `control`: when the client object is asked for,
// the system's own accessible object of the control with `name` as its name,
// ready to be returned from the window procedure; 0 otherwise (and when the
// system has no accessibility support), for the default handling. Everything
// but the name is the system's. Loads the accessibility libraries only when
// a client first asks, so that start-up without a screen reader pays nothing.
LRESULT AccessibleObjectNamed(HWND control, WPARAM wParam, LPARAM lParam, const std::wstring& name);

}  // namespace kavrino
