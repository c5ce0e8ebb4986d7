/*
 * Reports the library's version title, build date and numeric version parts as fixed values from
 * static functions.
 */
#include <qvl/qvl_Version.h>

// Assignment returns the target unchanged, since the fixed values need no copying.
qvl_Version &qvl_Version::operator=(const qvl_Version &)
{
    return *this;
}

const char *qvl_Version::getVersionTitle()
{
    return "Quorvel v2.9.1 Build 41";
}

const char *qvl_Version::getBuildDate()
{
    return "Fri Sep  1 18:55:04 CDT 2006";
}

// The major, minor, patch and build numbers repeat, as integers, the parts of the title string.
int qvl_Version::getVersionMajor()
{
    return 2;
}

int qvl_Version::getVersionMinor()
{
    return 9;
}

int qvl_Version::getPatchLevel()
{
    return 1;
}

int qvl_Version::getBuildNumber()
{
    return 41;
}
