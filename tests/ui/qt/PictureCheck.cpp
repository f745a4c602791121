// Checks the pictures of the real window taken under Xvfb, as an eye would:
// size, Chinese captions drawn as glyphs (not the hollow boxes of a missing
// font), the coloured labels, the selected start field, the error box, and
// the fields left as they were once the error box has gone.
//
// picture-check WINDOW.png ERROR_BOX.png AFTER_ERROR.png

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSet>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

int failures = 0;

void Check(bool passed, const QString& what) {
    std::printf("%s: %s\n", passed ? "ok" : "FAIL", qPrintable(what));
    if (!passed) {
        ++failures;
    }
}

// A pixel that stands out from the window's ground: text, a frame, an icon.
bool IsInk(QColor pixel, QColor ground) {
    return std::abs(pixel.red() - ground.red()) + std::abs(pixel.green() - ground.green()) +
               std::abs(pixel.blue() - ground.blue()) >
           150;
}

// Glyphs of a real font give many different ink columns; the missing-glyph
// boxes a font without Chinese draws repeat the same two or three.
int DistinctInkColumns(const QImage& picture, QRect region, QColor ground) {
    QSet<QString> columns;
    for (int x = region.left(); x <= region.right(); ++x) {
        QString column;
        bool any = false;
        for (int y = region.top(); y <= region.bottom(); ++y) {
            const bool ink = IsInk(picture.pixelColor(x, y), ground);
            column += ink ? '#' : '.';
            any = any || ink;
        }
        if (any) {
            columns.insert(column);
        }
    }
    return static_cast<int>(columns.size());
}

bool AnyPixel(const QImage& picture, QRect region, const std::function<bool(QColor)>& wanted) {
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            if (wanted(picture.pixelColor(x, y))) {
                return true;
            }
        }
    }
    return false;
}

bool SamePixels(const QImage& first, const QImage& second, QRect region) {
    return first.copy(region) == second.copy(region);
}

struct Caption {
    const char* label;
    QRect box;
    // Measured: a real font gives about half again as many as this, the
    // missing-glyph boxes well under it.
    int minimumColumns;
};

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s WINDOW.png ERROR_BOX.png AFTER_ERROR.png\n", argv[0]);
        return 2;
    }
    const QImage window = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    const QImage errorBox = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_RGB32);
    const QImage afterError = QImage(QString::fromLocal8Bit(argv[3])).convertToFormat(QImage::Format_RGB32);

    Check(window.size() == QSize(416, 263), QString("window picture is 416 x 263 (it is %1 x %2)")
                                                 .arg(window.width())
                                                 .arg(window.height()));
    if (window.size() != QSize(416, 263)) {
        return 1;
    }
    const QColor ground = window.pixelColor(2, 2);

    // Labels whose captions are mostly Chinese.
    const Caption captions[] = {
        {"Label9 请输入16进制", QRect(32, 28, 97, 13), 25},
        {"Label5 WG34的16进制", QRect(32, 86, 89, 13), 40},
        {"Label6 WG26的16进制", QRect(32, 150, 97, 13), 40},
        {"Label1 说明…", QRect(32, 204, 361, 13), 60},
        {"Label4 注：…", QRect(32, 222, 353, 13), 60},
        {"Label7 ====希望…", QRect(32, 241, 313, 13), 60},
        {"Label2 软件更新", QRect(352, 240, 57, 13), 20},
        {"Button2 转为16进制", QRect(300, 82, 89, 17), 25},
    };
    for (const Caption& caption : captions) {
        const int columns = DistinctInkColumns(window, caption.box, ground);
        Check(columns >= caption.minimumColumns, QString("%1 drawn in glyphs (%2 distinct ink columns, at least %3)")
                                                     .arg(QString::fromUtf8(caption.label))
                                                     .arg(columns)
                                                     .arg(caption.minimumColumns));
    }

    Check(AnyPixel(window, QRect(32, 222, 353, 13),
                   [](QColor c) { return c.red() > 180 && c.green() < 90 && c.blue() < 90; }),
          "Label4 is red");
    Check(AnyPixel(window, QRect(302, 26, 89, 13),
                   [](QColor c) { return c.blue() > 180 && c.red() < 90 && c.green() < 90; }),
          "Label10 is blue");
    Check(AnyPixel(window, QRect(352, 240, 57, 13), [](QColor c) { return c.blue() > c.red() + 60; }),
          "Label2 has the active-title colour");
    // Focus starts in Edit1 with its whole text selected: selection colour behind the digits.
    Check(AnyPixel(window, QRect(212, 54, 65, 13), [](QColor c) { return c.blue() > c.red() + 60 && c.blue() > 120; }),
          "Edit1 shows its text selected");

    Check(errorBox.width() >= 150 && errorBox.height() >= 80,
          QString("error box has a sensible size (%1 x %2)").arg(errorBox.width()).arg(errorBox.height()));
    Check(AnyPixel(errorBox, errorBox.rect(), [](QColor c) { return c.red() > 180 && c.green() < 90 && c.blue() < 90; }),
          "error box shows the red stop icon");

    Check(afterError.size() == window.size(), "window keeps its size after the error box");
    if (afterError.size() == window.size()) {
        Check(!SamePixels(window, afterError, QRect(208, 50, 73, 21)), "Edit1 shows what was typed");
        const QRect untouched[] = {
            QRect(128, 24, 153, 21),  // Edit10..Edit13
            QRect(128, 80, 153, 21),  // Edit3..Edit6
            QRect(216, 114, 65, 21),  // Edit2
            QRect(128, 146, 153, 45), // Edit7..Edit9, Edit14..Edit17
        };
        bool same = true;
        for (const QRect& region : untouched) {
            same = same && SamePixels(window, afterError, region);
        }
        Check(same, "every other field looks as before the error");
    }

    return failures == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
