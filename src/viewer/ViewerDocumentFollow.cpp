// The document's side of Follow: a file read again takes its new samples in place.
#include "viewer/ViewerDocument.h"

void ViewerDocument::replaceStore(int file, std::shared_ptr<const SampleStore> store, bool applyWindow, bool grown)
{
    if (file < 0 || file >= fileCount())
        return;
    SelectedRange& r = file == 0 ? range : m_added[std::size_t(file - 1)].range;
    // The window and label format are saved first because selecting the new store replaces them.
    // The window is put back only when one was set, and applied now only with applyWindow, which
    // also updates inWindow for added files.
    const QString start = r.RangeStart, end = r.RangeEnd;
    const XLabelFormat format = r.format();
    if (grown)
        r.selectLonger(std::move(store));
    else
        r.selectAll(std::move(store));
    if (m_rangeApplied) {
        r.RangeStart = start;
        r.RangeEnd = end;
    }
    if (m_rangeApplied && applyWindow) {
        const bool inWindow = r.ApplyRange();
        if (file > 0)
            m_added[std::size_t(file - 1)].inWindow = inWindow;
    }
    r.Relabel(format);
}
