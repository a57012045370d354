#pragma once

#include <QString>
#include <QStringList>

#include <exception>

namespace flexgrid {
class FlexGrid;
}

namespace common {

/// Where the results of a selection grid read its ticked keys. Each read walks the grid
/// again, except while a Hold lives: then the first read collects the keys and every later
/// one gets the same keys (or the same failure) without walking the grid. OK holds them,
/// so that ResultSQL and ResultTable read the ticks once and name the same keys in the
/// same order.
class SharedTickedKeys {
public:
    /// Keeps the keys the first read collects until it ends. Holds may nest.
    class [[nodiscard]] Hold {
    public:
        explicit Hold(SharedTickedKeys& keys);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        SharedTickedKeys& m_keys;
    };

    Hold Keep() { return Hold(*this); }

    /// TickedKeys(grid, keyColumn), or while held what the first read gave. Throws
    /// std::runtime_error at a tick that reads as no Boolean.
    QStringList Read(const flexgrid::FlexGrid& grid, const QString& keyColumn);

private:
    int m_holds = 0;
    bool m_collected = false;
    QStringList m_keys;
    std::exception_ptr m_failure;
};

} // namespace common
