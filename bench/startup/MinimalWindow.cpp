// The floor for the start-up benchmark: a plain Qt Widgets window with as many
// controls as the converter (10 labels, 17 edit fields, 4 buttons), at the
// same places with the same texts, and nothing else: no form description,
// no settings, no palette or font of its own, no icon.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace {

struct Control {
    char kind;  // 'L' label, 'E' edit field, 'B' button
    int left, top, width, height;
    const char* text;
};

constexpr Control Controls[] = {
    {'L', 32, 28, 97, 13, "请输入16进制"},
    {'E', 128, 24, 33, 21, "0C"},
    {'E', 168, 24, 33, 21, "A7"},
    {'E', 208, 24, 33, 21, "3E"},
    {'E', 248, 24, 33, 21, "51"},
    {'L', 302, 26, 89, 13, "QQ：10000"},
    {'L', 32, 56, 169, 13, "10位10进制WG34卡号[必须10位]"},
    {'E', 208, 50, 73, 21, "0000000000"},
    {'B', 296, 48, 97, 25, "转10进制"},
    {'L', 32, 86, 89, 13, "WG34的16进制"},
    {'E', 128, 80, 33, 21, "00"},
    {'E', 168, 80, 33, 21, "00"},
    {'E', 208, 80, 33, 21, "00"},
    {'E', 248, 80, 33, 21, "00"},
    {'B', 296, 78, 97, 25, "转为16进制"},
    {'L', 32, 120, 177, 13, "8位10进制WG26卡号[必须8位]"},
    {'E', 216, 114, 65, 21, "00000000"},
    {'B', 296, 112, 97, 25, "再转10进制"},
    {'L', 32, 150, 97, 13, "WG26的16进制"},
    {'E', 128, 146, 33, 21, "00"},
    {'E', 168, 146, 33, 21, "00"},
    {'E', 208, 146, 73, 21, "0000"},
    {'E', 128, 170, 33, 21, "00"},
    {'E', 168, 170, 33, 21, "00"},
    {'E', 208, 170, 33, 21, "00"},
    {'E', 248, 170, 33, 21, "00"},
    {'B', 296, 144, 97, 49, "再转16进制"},
    {'L', 32, 204, 361, 13, "说明:本程序适用于计算将10位WG34卡号,转换为8位WG26！"},
    {'L', 32, 222, 353, 13, "注：请按照位数输入10进制卡号，不足位数时需前面填0补充！"},
    {'L', 32, 241, 313, 13, "====希望对一卡通系统整合的朋友有帮助！====20091226"},
    {'L', 352, 240, 57, 13, "软件更新"},
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QString::fromUtf8(KAVRINO_PRODUCT_NAME "---minimal"));
    window.setFixedSize(416, 263);
    window.move(219, 213);
    for (const Control& control : Controls) {
        const QString text = QString::fromUtf8(control.text);
        QWidget* widget = nullptr;
        switch (control.kind) {
            case 'L': widget = new QLabel(text, &window); break;
            case 'E': widget = new QLineEdit(text, &window); break;
            default: widget = new QPushButton(text, &window); break;
        }
        widget->setGeometry(control.left, control.top, control.width, control.height);
    }
    window.show();
    return application.exec();
}
