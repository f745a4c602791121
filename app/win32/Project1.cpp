// kavrino.exe: the card-number converter window on Windows.

#include <windows.h>

#include <exception>

#include "BuildSettings.h"
#include "TApplication.h"
#include "Unit1.h"
#include "WideText.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    kavrino::TApplication Application(instance);
    Application.SetTitle(kavrino::WideFromUtf8(kavrino::build_settings::ApplicationTitle));
    try {
        Application.CreateForm<kavrino::TForm1>();
    } catch (const std::exception& error) {
        // Without its window the program cannot go on; say why before it ends.
        Application.ShowException(error.what());
        return 1;
    }
    return Application.Run(showCommand);
}
