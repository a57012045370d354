// The headers that most of the library's sources include, compiled once per build tree
// (QIV_PCH). Only system headers belong here: a source still includes what it uses.
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QWidget>
