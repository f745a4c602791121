// The two links of the converter window (the update label and the contact
// line): each click asks for the update page once, the other labels ask for
// nothing, and a failed open stays silent.

#include <QDesktopServices>
#include <QRegularExpression>
#include <QUrl>

#include "WindowFixture.h"

namespace {

using namespace kavrino::test;

class UrlRecorder : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }
};

class WindowLinkTest : public WindowFixture {
    Q_OBJECT

public:
    using WindowFixture::WindowFixture;

private slots:
    void cleanup();

    void linksOpenTheUpdatePage();
    void otherLabelsOpenNothing();
    void failedOpenStaysSilent();

private:
    // Members, so that they outlive their registration as URL handlers.
    UrlRecorder httpsRequests_;
    UrlRecorder httpRequests_;
};

void WindowLinkTest::cleanup() {
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    httpsRequests_.urls.clear();
    httpRequests_.urls.clear();
    WindowFixture::cleanup();
}

void WindowLinkTest::linksOpenTheUpdatePage() {
    UrlRecorder& https = httpsRequests_;
    UrlRecorder& http = httpRequests_;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &https, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &http, "open");
    const QStringList before = FieldTexts();

    QVERIFY(!ClickAndDismissAnyBox(Find("Label2")).seen);
    QCOMPARE(https.urls.size(), 1);
    QVERIFY(!ClickAndDismissAnyBox(Find("Label10")).seen);
    QCOMPARE(https.urls.size(), 2);
    QVERIFY(!ClickAndDismissAnyBox(Find("Label2")).seen);
    QCOMPARE(https.urls.size(), 3);
    for (const QUrl& url : https.urls) {
        QCOMPARE(url.toString(QUrl::FullyEncoded), ExpectedUpdatePage());
    }
    QVERIFY(http.urls.isEmpty());

    // A press that is let go off the label is no click.
    QWidget* label = Find("Label2");
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(label->width() + 30, 5));
    QCOMPARE(https.urls.size(), 3);

    // The right button opens nothing either.
    QTest::mouseClick(label, Qt::RightButton);
    QCOMPARE(https.urls.size(), 3);
    QCOMPARE(FieldTexts(), before);
}

void WindowLinkTest::otherLabelsOpenNothing() {
    UrlRecorder& https = httpsRequests_;
    UrlRecorder& http = httpRequests_;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &https, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &http, "open");
    for (const char* name : {"Label1", "Label3", "Label4", "Label5", "Label6", "Label7", "Label8", "Label9"}) {
        QVERIFY(!ClickAndDismissAnyBox(Find(name)).seen);
    }
    QVERIFY(https.urls.isEmpty());
    QVERIFY(http.urls.isEmpty());
}

void WindowLinkTest::failedOpenStaysSilent() {
    // No handler: the offscreen platform has no browser to start, so the
    // open fails, and says so only in Qt's own log, once per click.
    const QRegularExpression refusal(QStringLiteral("does not support QPlatformServices::openUrl\\(\\) for '") +
                                     QRegularExpression::escape(ExpectedUpdatePage()) + "'");
    QTest::ignoreMessage(QtWarningMsg, refusal);
    QVERIFY(!QDesktopServices::openUrl(QUrl(ExpectedUpdatePage())));
    const QStringList before = FieldTexts();
    const qsizetype windowsBefore = QApplication::topLevelWidgets().size();

    for (const char* name : {"Label2", "Label10"}) {
        QTest::ignoreMessage(QtWarningMsg, refusal);
        QVERIFY(!ClickAndDismissAnyBox(Find(name)).seen);
    }
    QCOMPARE(QApplication::topLevelWidgets().size(), windowsBefore);
    QCOMPARE(QApplication::activeWindow(), form_.get());
    QCOMPARE(FieldTexts(), before);
}

}  // namespace

KAVRINO_WINDOW_TEST_MAIN(WindowLinkTest)

#include "WindowLinkTest.moc"
