#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class QTranslator;

// Installs the translation catalogues of a language: the engine's texts
// ("conv_measurecore", context "signalAnalyzer") first, then the GUI's ("rfconsole"),
// both from the folder "translations" beside the program.
class TranslationLoader : public QObject
{
    Q_OBJECT

public:
    static TranslationLoader *instance();
    static QStringList supportedLanguages();
    // "ru" on a Russian system, else "en".
    static QString defaultLanguage();

    // English is the source language: callers load nothing for it. An unsupported
    // language is ignored; a missing catalogue file leaves that catalogue untranslated.
    void load(const QString &language);
    QString currentLanguage() const;

    // The text as every supported language writes it, the source first, from the catalogue
    // ("rfconsole", "conv_measurecore") whatever language is installed: a text a file stored
    // in another language is known by it.
    static QStringList textInEveryLanguage(const QString &catalogue, const char *context, const char *source);

private:
    TranslationLoader();

    void loadTranslator(const QString &path, QTranslator *translator);

    QMap<QString, QTranslator *> m_translators;
    QString m_currentLanguage;
};
