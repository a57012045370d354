# Installs the library with its public headers, a CMake package (find_package(QivBillSelect)
# gives the imported target QivBillSelect::QivBillSelect63), a pkg-config file
# (QivBillSelect.pc) and billselect with its manual page. Three components, which are also
# the three Debian packages (cmake/packaging.cmake): lib (the shared library by its
# SONAME), dev (headers, the libQivBillSelect63.so link, the CMake and pkg-config files)
# and bin (billselect).

include(CMakePackageConfigHelpers)

set(QIV_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/QivBillSelect)

install(TARGETS QivBillSelect63 EXPORT QivBillSelectTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT lib NAMELINK_COMPONENT dev
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PUBLIC_HEADERS}
              ${QIV_GENERATED_INCLUDE}/qivbillselect/qivbillselect_export.h
              ${QIV_GENERATED_INCLUDE}/qivbillselect/version.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qivbillselect COMPONENT dev)
if(TARGET billselect)
  install(TARGETS billselect RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT bin)
  # The manual page, made from billselect --help by help2man when it is installed.
  if(TARGET billselect-man)
    install(FILES ${QIV_BILLSELECT_MAN} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT bin)
  endif()
endif()

install(EXPORT QivBillSelectTargets NAMESPACE QivBillSelect:: DESTINATION ${QIV_CMAKE_DIR} COMPONENT dev)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/QivBillSelectConfig.cmake.in
                              ${CMAKE_CURRENT_BINARY_DIR}/QivBillSelectConfig.cmake
                              INSTALL_DESTINATION ${QIV_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/QivBillSelectConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/QivBillSelectConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/QivBillSelectConfigVersion.cmake
        DESTINATION ${QIV_CMAKE_DIR} COMPONENT dev)

# pkg-config: written when installing, for the prefix installed into (cmake --install
# --prefix, or /usr for the Debian packages), with normalised absolute paths: pkg-config
# hands libdir on as written (to -L, and to a host's rpath), so it must not read
# ".../lib/pkgconfig/../..//lib".
install(CODE "set(QIV_PC_TEMPLATE \"${CMAKE_CURRENT_LIST_DIR}/QivBillSelect.pc.in\")
              set(QIV_PC_OUTPUT \"${CMAKE_CURRENT_BINARY_DIR}/pkgconfig/QivBillSelect.pc\")
              set(QIV_PC_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
              set(QIV_PC_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
              set(PROJECT_VERSION \"${PROJECT_VERSION}\")" COMPONENT dev)
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/WritePkgConfig.cmake COMPONENT dev)

include(${CMAKE_CURRENT_LIST_DIR}/packaging.cmake)
