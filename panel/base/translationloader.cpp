/*
 * Keeps one translator per catalogue and swaps its contents when the language changes. Looking up
 * a text in all languages goes through separate readers that are never installed, so it does not
 * disturb what the program shows.
 */
#include "base/translationloader.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTranslator>

TranslationLoader *TranslationLoader::instance()
{
    static TranslationLoader loader;
    return &loader;
}

QStringList TranslationLoader::supportedLanguages()
{
    return {QStringLiteral("en"), QStringLiteral("ru")};
}

QString TranslationLoader::defaultLanguage()
{
    return QLocale::system().language() == QLocale::Russian ? QStringLiteral("ru") : QStringLiteral("en");
}

// The language is only noted here: until load is called no catalogue is installed, and texts stay
// in the source language.
TranslationLoader::TranslationLoader() : m_currentLanguage(defaultLanguage())
{
    m_translators.insert(QStringLiteral("rfconsole"), new QTranslator(this));
    m_translators.insert(QStringLiteral("conv_measurecore"), new QTranslator(this));
}

void TranslationLoader::load(const QString &language)
{
    if (!supportedLanguages().contains(language))
        return;
    // Noted before the files are tried, so currentLanguage() gives the language asked for even if
    // a catalogue fails to load.
    m_currentLanguage = language;
    // The map is ordered by name: the engine's catalogue comes first.
    for (auto it = m_translators.begin(); it != m_translators.end(); ++it) {
        const QString name = QStringLiteral("%1_%2").arg(it.key(), language);
        QDir dir(QCoreApplication::applicationDirPath());
        dir.cd(QStringLiteral("translations"));
        loadTranslator(dir.absoluteFilePath(name), it.value());
    }
}

QString TranslationLoader::currentLanguage() const
{
    return m_currentLanguage;
}

QStringList TranslationLoader::textInEveryLanguage(const QString &catalogue, const char *context,
                                                   const char *source)
{
    // Read once per catalogue and language, never installed: the program's language stays.
    static QMap<QString, QTranslator *> readers;
    QStringList texts{QString::fromUtf8(source)};
    for (const QString &language : supportedLanguages()) {
        if (language == QLatin1String("en"))
            continue;
        const QString name = QStringLiteral("%1_%2").arg(catalogue, language);
        // A reference into the map: a new entry starts as null and is filled below. The reader
        // stays there even if its file could not be loaded, so the file is not tried again.
        QTranslator *&reader = readers[name];
        if (!reader) {
            reader = new QTranslator(instance());
            QDir dir(QCoreApplication::applicationDirPath());
            dir.cd(QStringLiteral("translations"));
            reader->load(dir.absoluteFilePath(name));
        }
        const QString translated = reader->translate(context, source);
        // A missing translation comes back empty and is left out, and one equal to the source is
        // not listed twice.
        if (!translated.isEmpty() && !texts.contains(translated))
            texts << translated;
    }
    return texts;
}

void TranslationLoader::loadTranslator(const QString &path, QTranslator *translator)
{
    // Taken out before it is loaded anew, so a failed load leaves it uninstalled. Installing again
    // also restores the order: Qt asks the translator installed last first.
    if (translator)
        QCoreApplication::removeTranslator(translator);
    else
        translator = new QTranslator(this);
    if (translator->load(path))
        QCoreApplication::installTranslator(translator);
}
