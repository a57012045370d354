# Debian packages by CPack (scripts/make-packages runs it after a build configured for
# /usr), one per install component:
#   libqivbillselect63-6   lib   the shared library by its SONAME libQivBillSelect63.so.6
#                                (Debian's rule: the SONAME's name, lower-cased, and its
#                                version after a hyphen because the name ends in a digit)
#   libqivbillselect-dev   dev   headers, libQivBillSelect63.so, CMake and pkg-config files
#   billselect             bin   the host program and its manual page
# Each carries /usr/share/doc/PACKAGE/copyright and changelog.Debian.gz, as Debian asks of
# every package. Dependencies on system libraries come from dpkg-shlibdeps; the library
# package gets a shlibs file and the ldconfig trigger.
#
# Lintian reports no errors. Its warnings: initial-upload-closes-no-bugs on each package (the
# changelog of a first package closes no bug of Debian's tracker; these packages are not
# uploaded there) and maintscript-calls-ldconfig on the library package (CPack always writes
# postinst and postrm calling ldconfig for a library under /usr/lib; replacing them with
# empty scripts only trades it for maintainer-script-empty; the trigger is there as well).

set(QIV_DEB_REVISION 1)
set(QIV_DEB_VERSION ${PROJECT_VERSION}-${QIV_DEB_REVISION})
set(QIV_DEB_LIB libqivbillselect63-${PROJECT_VERSION_MAJOR})
set(QIV_DEB_DEV libqivbillselect-dev)
set(QIV_DEB_BIN billselect)
set(QIV_DEB_MAINTAINER "QivBillSelect developers <qivbillselect@garment-suite.example>")

# copyright and changelog.Debian.gz of each package, from cmake/debian/.
set(QIV_DEB_DATE "Sun, 13 Dec 2026 00:00:00 +0000")
foreach(component lib dev bin)
  if(component STREQUAL "lib")
    set(package ${QIV_DEB_LIB})
  elseif(component STREQUAL "dev")
    set(package ${QIV_DEB_DEV})
  else()
    set(package ${QIV_DEB_BIN})
  endif()
  set(QIV_DEB_PACKAGE ${package})
  set(docdir ${CMAKE_CURRENT_BINARY_DIR}/debian/${package})
  configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${docdir}/changelog.Debian @ONLY)
  execute_process(COMMAND gzip -9nf ${docdir}/changelog.Debian)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${docdir}/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component}
          PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
# The README, where the manual page of billselect points: the guide for clerks and for
# scripts, and the host's reference in prose.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/../README.md DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${QIV_DEB_BIN}
        COMPONENT bin PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qivbillselect)
set(CPACK_PACKAGE_VENDOR "QivBillSelect developers")
set(CPACK_PACKAGE_CONTACT "${QIV_DEB_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)          # the install rules see the prefix /usr (QivBillSelect.pc)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/packages)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL lib dev bin)
set(CPACK_COMPONENTS_GROUPING IGNORE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QIV_DEB_REVISION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QIV_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The library package's shlibs file and its ldconfig trigger, written here: CPack's own
# (CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS) calls ldconfig from postinst and postrm instead,
# which Debian has replaced by the trigger.
set(QIV_DEB_CONTROL ${CMAKE_CURRENT_BINARY_DIR}/debian/control-lib)
file(WRITE ${QIV_DEB_CONTROL}/shlibs
     "libQivBillSelect63 ${PROJECT_VERSION_MAJOR} ${QIV_DEB_LIB} (>= ${PROJECT_VERSION})\n")
file(WRITE ${QIV_DEB_CONTROL}/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_LIB_PACKAGE_CONTROL_EXTRA "${QIV_DEB_CONTROL}/shlibs;${QIV_DEB_CONTROL}/triggers")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_DEBIAN_LIB_PACKAGE_NAME ${QIV_DEB_LIB})
set(CPACK_DEBIAN_LIB_PACKAGE_SECTION libs)
# The dialogs need a Qt platform plugin and a font with Simplified Chinese; the drivers
# and Qt SQL plugins are the host's choice.
set(CPACK_DEBIAN_LIB_PACKAGE_RECOMMENDS "qt6-qpa-plugins, fonts-noto-cjk")
set(CPACK_DEBIAN_LIB_PACKAGE_SUGGESTS "tdsodbc, libsqliteodbc, libqt6sql6-sqlite, libqt6sql6-odbc")
set(CPACK_COMPONENT_LIB_DESCRIPTION "record-selection dialogs of the garment suite (Qt 6 library)
QivBillSelect lets a desktop program of the garment suite search, filter,
tick and pick records (bills, customers, goods, suppliers, stores,
materials, process-count sheets) in modal Qt 6 dialogs, on SQL Server
through ODBC or on an SQLite database, and hands the pick back as a key,
an SQL IN-list and a temporary table.
.
This package holds the shared library.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME ${QIV_DEB_DEV})
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "${QIV_DEB_LIB} (= ${QIV_DEB_VERSION}), qt6-base-dev")
set(CPACK_COMPONENT_DEV_DESCRIPTION "record-selection dialogs of the garment suite (development files)
QivBillSelect lets a desktop program of the garment suite search, filter,
tick and pick records in modal Qt 6 dialogs and hands the pick back.
.
This package holds the headers, the CMake package (find_package
QivBillSelect) and the pkg-config file (QivBillSelect) to build a host.")

set(CPACK_DEBIAN_BIN_PACKAGE_NAME ${QIV_DEB_BIN})
set(CPACK_DEBIAN_BIN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_BIN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_BIN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
set(CPACK_DEBIAN_BIN_PACKAGE_SUGGESTS "tdsodbc, libsqliteodbc")
set(CPACK_COMPONENT_BIN_DESCRIPTION "run and script the record-selection dialogs of QivBillSelect
billselect opens any of the QivBillSelect dialogs on a database, as a host
program does, and prints the pick; it runs them interactively or headless,
driven by scripted actions, writes demo databases and runs single
statements through the library's database layer.")

include(CPack)
