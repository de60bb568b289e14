// The program's pictures: every SVG file built into the program draws something at the
// sizes the windows use, and a name that is not there gives nothing.
#include "shell/Pictures.h"
#include "support/TestMain.h"

#include <QDirIterator>
#include <QImage>
#include <QTest>

using namespace mv::shell;
using namespace Qt::StringLiterals;

namespace {

int paintedPixels(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return count;
}

} // namespace

class TestPictures : public QObject {
    Q_OBJECT

private slots:
    void everyPictureDraws_data()
    {
        QTest::addColumn<QString>("name");
        QDirIterator it(u":/icons"_s, {u"*.svg"_s}, QDir::Files, QDirIterator::Subdirectories);
        int found = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = path.mid(int(qstrlen(":/icons/")), path.size() - int(qstrlen(":/icons/")) - 4);
            QTest::newRow(qPrintable(name)) << name;
            ++found;
        }
        QVERIFY(found >= 19); // toolbar, tree, windows and the main window's pictures
    }
    void everyPictureDraws()
    {
        QFETCH(QString, name);
        for (const QSize size : {QSize(16, 16), QSize(56, 56), QSize(320, 90)}) {
            const QPixmap pixmap = picture(name, size);
            QCOMPARE(pixmap.size(), size);
            // Something is drawn, not just a few stray pixels.
            const int painted = paintedPixels(pixmap);
            QVERIFY2(painted > size.width() * size.height() / 10, qPrintable(name));
        }
        const QIcon icon = pictureIcon(name);
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.availableSizes().size(), 5);
    }

    void unknownPictureIsNull()
    {
        QVERIFY(picture(u"toolbar/NoSuchKey"_s, QSize(16, 16)).isNull());
        QVERIFY(pictureIcon(u"toolbar/NoSuchKey"_s).isNull());
        QVERIFY(picture(u"Car"_s, QSize(0, 16)).isNull());
    }
};

MV_TEST_CLASS(TestPictures)
#include "tst_pictures.moc"
