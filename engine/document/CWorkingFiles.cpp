#include "engine/document/CWorkingFiles.h"

#include "engine/document/CFileRemover.h"

CWorkingFiles::CWorkingFiles(std::wstring path) : m_path(std::move(path)) {
    // Made first, the remover outlives every holder, one with static storage too.
    CFileRemover::Instance();
}

CWorkingFiles::~CWorkingFiles() {
    CFileRemover& remover = CFileRemover::Instance();
    remover.Remove(m_path);
    remover.Remove(PeakPathOf(m_path));
}

std::wstring CWorkingFiles::PeakPathOf(const std::wstring& path) {
    return path.empty() ? std::wstring() : path + L".block";
}
