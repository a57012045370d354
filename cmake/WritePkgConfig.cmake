# Run by `cmake --install` (and by CPack, which installs with DESTDIR set and the prefix
# /usr): writes QivBillSelect.pc for the prefix being installed into and installs it into
# LIBDIR/pkgconfig. The install rules set QIV_PC_TEMPLATE, QIV_PC_OUTPUT, QIV_PC_LIBDIR,
# QIV_PC_INCLUDEDIR (as GNUInstallDirs gives them, relative or absolute) and
# PROJECT_VERSION before this script runs.
#
# Every path comes out absolute and normalised (no "..", no "//", no trailing "/"):
# pkg-config hands them on as written, to -I and -L and to the rpath a host may set.
function(qiv_normal_path out path)
  cmake_path(SET path NORMALIZE "${path}")
  string(REGEX REPLACE "(.)/+$" "\\1" path "${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# A directory under the prefix is written ${prefix}/DIR, one outside it as it is.
function(qiv_pc_dir out dir prefix)
  if(NOT IS_ABSOLUTE "${dir}")
    set(dir "${prefix}/${dir}")
  endif()
  qiv_normal_path(dir "${dir}")
  if(NOT prefix STREQUAL "/") # under the root prefix the directory stays as it is
    string(FIND "${dir}/" "${prefix}/" at)
    if(at EQUAL 0)
      string(LENGTH "${prefix}" length)
      string(SUBSTRING "${dir}" ${length} -1 rest)
      set(dir "\${prefix}${rest}")
    endif()
  endif()
  set(${out} "${dir}" PARENT_SCOPE)
endfunction()

qiv_normal_path(QIV_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(QIV_PC_DESTINATION "${QIV_PC_LIBDIR}")
if(NOT IS_ABSOLUTE "${QIV_PC_DESTINATION}")
  set(QIV_PC_DESTINATION "${QIV_PC_PREFIX}/${QIV_PC_DESTINATION}")
endif()
qiv_normal_path(QIV_PC_DESTINATION "${QIV_PC_DESTINATION}/pkgconfig")
qiv_pc_dir(QIV_PC_LIBDIR "${QIV_PC_LIBDIR}" "${QIV_PC_PREFIX}")
qiv_pc_dir(QIV_PC_INCLUDEDIR "${QIV_PC_INCLUDEDIR}" "${QIV_PC_PREFIX}")
configure_file("${QIV_PC_TEMPLATE}" "${QIV_PC_OUTPUT}" @ONLY)
file(INSTALL "${QIV_PC_OUTPUT}" DESTINATION "${QIV_PC_DESTINATION}")
