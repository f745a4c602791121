// The floor for the Win32 start-up benchmark: a plain Win32 window with as
// many controls as the converter (10 labels, 17 edit fields, 4 buttons), at
// the same places with the same texts, and nothing else: no form table, no
// font, colours, manifest, icon or keyboard rules of its own. Its caption is
// the product name (KAVRINO_PRODUCT_NAME, from the build) and "---minimal".

#include <windows.h>

namespace {

struct Control {
    const wchar_t* className;
    int left, top, width, height;
    const wchar_t* text;
};

constexpr Control Controls[] = {
    {L"STATIC", 32, 28, 97, 13, L"请输入16进制"},
    {L"EDIT", 128, 24, 33, 21, L"0C"},
    {L"EDIT", 168, 24, 33, 21, L"A7"},
    {L"EDIT", 208, 24, 33, 21, L"3E"},
    {L"EDIT", 248, 24, 33, 21, L"51"},
    {L"STATIC", 302, 26, 89, 13, L"QQ：10000"},
    {L"STATIC", 32, 56, 169, 13, L"10位10进制WG34卡号[必须10位]"},
    {L"EDIT", 208, 50, 73, 21, L"0000000000"},
    {L"BUTTON", 296, 48, 97, 25, L"转10进制"},
    {L"STATIC", 32, 86, 89, 13, L"WG34的16进制"},
    {L"EDIT", 128, 80, 33, 21, L"00"},
    {L"EDIT", 168, 80, 33, 21, L"00"},
    {L"EDIT", 208, 80, 33, 21, L"00"},
    {L"EDIT", 248, 80, 33, 21, L"00"},
    {L"BUTTON", 296, 78, 97, 25, L"转为16进制"},
    {L"STATIC", 32, 120, 177, 13, L"8位10进制WG26卡号[必须8位]"},
    {L"EDIT", 216, 114, 65, 21, L"00000000"},
    {L"BUTTON", 296, 112, 97, 25, L"再转10进制"},
    {L"STATIC", 32, 150, 97, 13, L"WG26的16进制"},
    {L"EDIT", 128, 146, 33, 21, L"00"},
    {L"EDIT", 168, 146, 33, 21, L"00"},
    {L"EDIT", 208, 146, 73, 21, L"0000"},
    {L"EDIT", 128, 170, 33, 21, L"00"},
    {L"EDIT", 168, 170, 33, 21, L"00"},
    {L"EDIT", 208, 170, 33, 21, L"00"},
    {L"EDIT", 248, 170, 33, 21, L"00"},
    {L"BUTTON", 296, 144, 97, 49, L"再转16进制"},
    {L"STATIC", 32, 204, 361, 13, L"说明:本程序适用于计算将10位WG34卡号,转换为8位WG26！"},
    {L"STATIC", 32, 222, 353, 13, L"注：请按照位数输入10进制卡号，不足位数时需前面填0补充！"},
    {L"STATIC", 32, 241, 313, 13, L"====希望对一卡通系统整合的朋友有帮助！====20091226"},
    {L"STATIC", 352, 240, 57, 13, L"软件更新"},
};

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    windowClass.lpszClassName = L"MinimalWindow";
    RegisterClassW(&windowClass);

    constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT frame{0, 0, 416, 263};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    const HWND window = CreateWindowExW(0, L"MinimalWindow", L"" KAVRINO_PRODUCT_NAME "---minimal", style, 219, 213,
                                        frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                        instance, nullptr);
    int id = 100;
    for (const Control& control : Controls) {
        CreateWindowExW(0, control.className, control.text, WS_CHILD | WS_VISIBLE, control.left, control.top,
                        control.width, control.height, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)),
                        instance, nullptr);
    }
    ShowWindow(window, showCommand);
    UpdateWindow(window);

    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
