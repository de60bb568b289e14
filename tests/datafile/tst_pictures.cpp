// The data-file window's pictures by the keys its toolbar and tree ask for.
#include "datafile/Pictures.h"
#include "support/TestMain.h"

#include <QTest>

using namespace mv::datafile;
using namespace Qt::StringLiterals;

class TestDataFilePictures : public QObject {
    Q_OBJECT

private slots:
    // Every toolbar key yields a non-null icon, and the tree keys are checked through a 16-pixel
    // pixmap. Comparing Cut with Copy, and Closed with Open, rules out one picture being served
    // for every key.
    void everyKeyHasAPicture()
    {
        for (const QString& key : {u"FileView"_s, u"Add"_s, u"Update"_s, u"Delete"_s, u"Print"_s, u"Find"_s,
                                   u"Select"_s, u"Cut"_s, u"Copy"_s, u"Paste"_s})
            QVERIFY2(!pictures::toolbar(key).isNull(), qPrintable(key));
        for (const QString& key : {u"Closed"_s, u"Open"_s, u"Motorvale"_s})
            QVERIFY2(!pictures::tree(key).pixmap(16).isNull(), qPrintable(key));
        QVERIFY(!pictures::dataFileWindow().isNull());
        QVERIFY(!pictures::listWindow().isNull());
        // Each key has a picture of its own.
        QVERIFY(pictures::toolbar(u"Cut"_s).pixmap(16).toImage() != pictures::toolbar(u"Copy"_s).pixmap(16).toImage());
        QVERIFY(pictures::tree(u"Closed"_s).pixmap(16).toImage() != pictures::tree(u"Open"_s).pixmap(16).toImage());
    }

    // An unknown key and an empty key both give a null icon, with no fallback picture.
    void otherKeysHaveNone()
    {
        QVERIFY(pictures::toolbar(u"Save"_s).isNull());
        QVERIFY(pictures::toolbar(QString()).isNull());
        QVERIFY(pictures::tree(u"Folder"_s).isNull());
    }
};

MV_TEST_CLASS(TestDataFilePictures)
#include "tst_pictures.moc"
