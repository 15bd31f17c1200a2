#pragma once
// Observers of downloads. They are called on the download's own thread.
#include <cstdint>

class CCurlHttpFile;
class CCurlHttpFileMgr;

// Told of one download's progress; any return other than 0 stops it.
class CCurlHttpFileInterface {
public:
    virtual ~CCurlHttpFileInterface() = default;
    virtual int progress(CCurlHttpFile* file, int64_t done, int64_t total) = 0;
};

// Told of the progress of each download of a manager (0 = go on) and of its end.
class CCurlHttpFileMgrInterface {
public:
    virtual ~CCurlHttpFileMgrInterface() = default;
    virtual int progress(CCurlHttpFileMgr* manager, CCurlHttpFile* file, int64_t done,
                         int64_t total) = 0;
    virtual void finished(CCurlHttpFileMgr* manager, CCurlHttpFile* file, bool ok) = 0;
};

// Asked before each retry of a failed download (attempt counts from 1); true
// gives up.
class CCurlHttpFileMgrInterface2 : public CCurlHttpFileMgrInterface {
public:
    virtual bool retry(CCurlHttpFileMgr* manager, CCurlHttpFile* file, int attempt) = 0;
};
