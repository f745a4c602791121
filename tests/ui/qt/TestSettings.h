#pragma once

// What the window must show for the maker's texts this build was configured
// with. The raw values come from the CMake cache (see CMakeLists.txt); the
// way they are put together is stated here, independently of the program.

#include <QString>

namespace kavrino::test {

inline QString ExpectedWindowCaption() {
    return QStringLiteral("Kavrino转换器0.3.2---") + QStringLiteral(KAVRINO_TEST_MAKER_EMAIL);
}

inline QString ExpectedApplicationTitle() {
    return QStringLiteral("Kavrino转换器0.3.2___by:") + QStringLiteral(KAVRINO_TEST_WEB_DOMAIN);
}

inline QString ExpectedContactLine() { return QStringLiteral("QQ：") + QStringLiteral(KAVRINO_TEST_MAKER_QQ); }

inline QString ExpectedUpdatePage() {
    return QStringLiteral("https://") + QStringLiteral(KAVRINO_TEST_UPDATE_HOST) + QStringLiteral("/vip/Kavrino.html");
}

}  // namespace kavrino::test
