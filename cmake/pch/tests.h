// The headers that most tests include, compiled once for all of them (QIV_PCH): the
// library's set, the test frameworks and Qt Test.
#include "library.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
