#pragma once

// The XDG base-folder variables that Qt reads for the settings file, the logs, the data folder and
// the runtime folder. A relative path in one of them is invalid and to be ignored, but Qt takes it
// as given, relative to whatever folder the program was started from: two starts from two folders
// would keep two settings files and take two single-instance locks.
class XdgBaseFolders
{
public:
    // Unsets every variable that holds a relative path and drops the relative entries of the folder
    // lists, before anything reads them (this process and the programs it starts).
    static void ignoreRelativePaths();
};
