#pragma once

#include "billsearch/catalogue/catalogue.h"
#include "billsearch/catalogue/catalogueentry.h"
#include "billsearch/filterclause.h"

#include <QByteArray>
#include <QList>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace fuzzsupport {

/// Which of the panel's slots the dialog shows (only a shown box takes typing, ticks or dates).
using ShownSlots = std::array<bool, 11>;

/// The tags an entry gives the panel's slots (a later setup of a slot wins), and, when asked,
/// which slots the dialog shows.
inline billsearch::PanelState PanelOf(const billsearch::CatalogueEntry& entry, ShownSlots* shown = nullptr)
{
    using billsearch::Slot;
    billsearch::PanelState panel;
    if (shown)
        shown->fill(true);
    const auto tag = [](const char* t) { return t ? QString::fromUtf8(t) : QString(); };
    for (const billsearch::SlotSetup& setup : entry.panel) {
        if (shown)
            (*shown)[size_t(setup.slot)] = setup.shown;
        switch (setup.slot) {
        case Slot::Text0:
            panel.texts[0].tag = tag(setup.tag);
            break;
        case Slot::Text1:
            panel.texts[1].tag = tag(setup.tag);
            break;
        case Slot::Text2:
            panel.texts[2].tag = tag(setup.tag);
            break;
        case Slot::Combo0:
            panel.combos[0].tag = tag(setup.tag);
            break;
        case Slot::Combo1:
            panel.combos[1].tag = tag(setup.tag);
            break;
        case Slot::Date0:
            panel.dates[0].beginTag = panel.dates[0].endTag = tag(setup.tag);
            break;
        case Slot::Date1:
            panel.dates[1].beginTag = panel.dates[1].endTag = tag(setup.tag);
            break;
        case Slot::Date2:
            panel.dates[2].beginTag = panel.dates[2].endTag = tag(setup.tag);
            break;
        case Slot::Posted:
            panel.posted[0].tag = panel.posted[1].tag = tag(setup.tag);
            break;
        case Slot::Finished:
            panel.finished[0].tag = panel.finished[1].tag = tag(setup.tag);
            break;
        default:
            break;
        }
    }
    return panel;
}

/// One fuzz input of the panel targets: a kind byte, a flags byte, then the typed texts
/// separated by 0x01 bytes.
struct PanelInput {
    const billsearch::CatalogueEntry* entry;
    uint8_t flags;
    QList<QByteArray> texts;
};

/// The input read as a kind's panel; nothing for a kind without a bill entry.
inline std::optional<PanelInput> ReadPanelInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return std::nullopt;
    const billsearch::CatalogueEntry* entry = billsearch::FindCatalogueEntry(data[0] % 43);
    if (!entry)
        return std::nullopt;
    return PanelInput{entry, data[1],
                      QByteArray(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2)).split('\x01')};
}

} // namespace fuzzsupport
