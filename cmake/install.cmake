# Installs the library with its public headers, a CMake package (find_package(QivBillSelect)
# gives the imported target QivBillSelect::QivBillSelect63), a pkg-config file
# (QivBillSelect.pc) and billselect.

include(CMakePackageConfigHelpers)

set(QIV_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/QivBillSelect)

install(TARGETS QivBillSelect63 EXPORT QivBillSelectTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PUBLIC_HEADERS}
              ${QIV_GENERATED_INCLUDE}/qivbillselect/qivbillselect_export.h
              ${QIV_GENERATED_INCLUDE}/qivbillselect/version.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qivbillselect)
if(TARGET billselect)
  install(TARGETS billselect RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(EXPORT QivBillSelectTargets NAMESPACE QivBillSelect:: DESTINATION ${QIV_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/QivBillSelectConfig.cmake.in
                              ${CMAKE_CURRENT_BINARY_DIR}/QivBillSelectConfig.cmake
                              INSTALL_DESTINATION ${QIV_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/QivBillSelectConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/QivBillSelectConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/QivBillSelectConfigVersion.cmake
        DESTINATION ${QIV_CMAKE_DIR})

# pkg-config: paths relative to the .pc file's prefix, so the installed tree can move.
file(RELATIVE_PATH QIV_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
configure_file(${CMAKE_CURRENT_LIST_DIR}/QivBillSelect.pc.in ${CMAKE_CURRENT_BINARY_DIR}/QivBillSelect.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/QivBillSelect.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
