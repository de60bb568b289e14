// Finding loaded windows by tag, and keeping a window on top.
#include "shell/Windows.h"
#include "support/TestMain.h"

#include <QTest>
#include <QWidget>

#include <memory>

using namespace mv::shell;
using namespace Qt::StringLiterals;

// Checks the shell's window registry: lookups by tag over the whole lifetime of a window, and the
// stay-on-top flag being switched on and off.
class TestWindows : public QObject {
    Q_OBJECT

private slots:
    void loadedWindowsCountInEveryState()
    {
        auto window = std::make_unique<QWidget>();
        Set_Window_Tag(window.get(), u"DataFile"_s);
        // Is_Window_Open reads -1 as long as the tagged widget exists, whether shown, minimized or
        // hidden, and 0 once it is gone.
        QCOMPARE(int(Is_Window_Open(u"DataFile"_s)), -1); // loaded, never shown

        window->show();
        QCOMPARE(int(Is_Window_Open(u"DataFile"_s)), -1);
        window->showMinimized();
        QCOMPARE(int(Is_Window_Open(u"DataFile"_s)), -1);
        window->hide();
        QCOMPARE(int(Is_Window_Open(u"DataFile"_s)), -1);
        QCOMPARE(Get_Window(u"DataFile"_s), window.get());

        // Case-sensitive, whole tag.
        QCOMPARE(int(Is_Window_Open(u"datafile"_s)), 0);
        QCOMPARE(int(Is_Window_Open(u"Data"_s)), 0);

        // Destroying the widget must remove it from lookups, so Get_Window can't hand back a
        // dangling pointer.
        window.reset();
        QCOMPARE(int(Is_Window_Open(u"DataFile"_s)), 0);
        QCOMPARE(Get_Window(u"DataFile"_s), nullptr);
    }

    void closedWithDeleteOnCloseIsGone()
    {
        auto* window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        Set_Window_Tag(window, u"WorkSchedule"_s);
        window->show();
        QCOMPARE(int(Is_Window_Open(u"WorkSchedule"_s)), -1);
        window->close();
        // WA_DeleteOnClose deletes through deleteLater, so the deferred delete has to be run here
        // before the window is really gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(int(Is_Window_Open(u"WorkSchedule"_s)), 0);
    }

    void firstInLoadOrderAndRetagging()
    {
        QWidget first;
        QWidget second;
        QWidget child(&first); // a child window (an MDI list, say) is found as well
        Set_Window_Tag(&first, u"Qry_Dialog"_s);
        Set_Window_Tag(&second, u"Qry_Dialog"_s);
        Set_Window_Tag(&child, u"10List"_s);
        // Both windows carry the same tag, and the one loaded first is returned.
        QCOMPARE(Get_Window(u"Qry_Dialog"_s), &first);
        QCOMPARE(Get_Window(u"10List"_s), &child);

        // A window keeps its place in the load order when its tag changes.
        Set_Window_Tag(&first, u"Sel_Dialog"_s);
        // With `first` retagged, `second` is the only window with this tag; tagging `first` again
        // puts it back ahead, so order follows loading, not tagging.
        QCOMPARE(Get_Window(u"Qry_Dialog"_s), &second);
        Set_Window_Tag(&first, u"Qry_Dialog"_s);
        QCOMPARE(Get_Window(u"Qry_Dialog"_s), &first);
        // The tag is kept as a dynamic property under kTagProperty.
        QCOMPARE(first.property(kTagProperty).toString(), u"Qry_Dialog"_s);
    }

    void topMostKeepsPlaceSizeAndVisibility()
    {
        QWidget window;
        window.setGeometry(120, 140, 300, 200);
        window.show();
        // Waiting for the exposed window makes `before` the real on-screen geometry.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect before = window.geometry();

        // Setting Qt window flags on a shown widget normally hides it, so the test checks
        // visibility and geometry after each switch.
        Set_TopMost(&window);
        QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(window.isVisible());
        QCOMPARE(window.geometry(), before);

        Set_NoTopMost(&window);
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(window.isVisible());
        QCOMPARE(window.geometry(), before);

        QWidget hidden;
        Set_TopMost(&hidden);
        QVERIFY(hidden.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Set_TopMost only sets the flag; a hidden window stays hidden.
        QVERIFY(!hidden.isVisible()); // not shown by being put on top
    }
};

MV_TEST_CLASS(TestWindows)
#include "tst_windows.moc"
