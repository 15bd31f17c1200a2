#pragma once
// The missing folders above a copy's target: each made in the folder above it
// held open (the nearest one that was there first, then each one made), and
// noted by identity, so that taking them back removes only the very folders
// made, never what their paths lead to by then.
#include "foundation/CFolder.h"

#include <boost/filesystem/path.hpp>
#include <string>
#include <vector>

class CMadeFolders {
public:
    // Makes folder and the folders above it that are missing. A folder that
    // another call makes meanwhile is used as it is and never taken back; a
    // link or a file put in the way fails. False when a folder cannot be made
    // or entered.
    bool Make(const boost::filesystem::path& folder);
    // Removes the folders made, deepest first, each only while it is empty and
    // still the very folder made; one no longer reached as made is left with
    // those above it.
    void TakeBack();

private:
    struct SMade {
        std::string name;
        SIdentity identity;
        bool made = false; // else there already
    };

    CFolder m_base; // the nearest folder that was there; open once anything is made
    std::vector<SMade> m_levels;
};
