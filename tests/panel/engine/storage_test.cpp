/*
 * Checks that the model opens the configured data folder only when it is an existing directory,
 * and otherwise opens nothing and gives one message. The folder is handed over through the cached
 * options, and file URLs are diverted to a catcher object, so no file manager starts.
 */
#include "modelfixture.h"

#include "base/applicationoptions.h"

#include <QDesktopServices>
#include <QTemporaryDir>
#include <QUrl>

namespace {

class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Called by name through the handler registered below, so it must stay a slot.
    void open(const QUrl &url) { urls << url; }
};

} // namespace

TEST_F(ModelTest, StorageOpensOnlyAnExistingFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("data.bin");
    QFile(file).open(QIODevice::WriteOnly);
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    const Options saved = load_from_cache();

    struct Case
    {
        const char *what;
        QString folder;
        bool opened;
    };
    const Case cases[] = {
        {"existing folder", dir.path(), true},
        {"missing folder", dir.filePath("missing"), false},
        {"a file", file, false},
        {"empty", QString(), false},
        {"command-like text", "\"; rm -rf /\"", false},
    };
    for (const Case &c : cases) {
        Options options = saved;
        options.data_directory = c.folder;
        save_to_cache(options);
        catcher.urls.clear();
        recorder->clear();
        model->onStorageShow();
        if (c.opened) {
            EXPECT_EQ(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(c.folder)}) << c.what;
            EXPECT_TRUE(recorder->messages.isEmpty()) << c.what;
        } else {
            EXPECT_TRUE(catcher.urls.isEmpty()) << c.what;
            EXPECT_EQ(recorder->messages.size(), 1) << c.what;
        }
    }
    // The handler is removed while the catcher still exists, and the cached options are put back
    // for the tests that follow.
    QDesktopServices::unsetUrlHandler("file");
    save_to_cache(saved);
}

#include "storage_test.moc"
