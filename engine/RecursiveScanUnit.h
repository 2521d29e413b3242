#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// Finds the audio files of folders by pattern lists such as "*.MP3;*.FLAC;". Used by the main
// window's folder dialog, by drag and drop of folders and by the command-line converter.
class TRecursiveScan
{
public:
    // Every matching file of AFolder and all its subfolders, depth first, in the order the file
    // system lists them.
    void AddDirectories(const QString& AFolder, const QString& AFilter);
    // The matching files of AFolder alone.
    void AddSingleDirectory(const QString& AFolder, const QString& AFilter);

    const QStringList& FileList() const { return FFileList; }

private:
    void ScanFolder(const QString& AFolder, const QStringList& APatterns);

    QStringList FFileList;
    QString FFilter;
    bool FSkipSystemFolders = false;
    QSet<QString> FVisitedFolders; // canonical paths, so that linked folders cannot loop
};
