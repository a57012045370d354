# The pinyin table of the common layer (src/common/pinyin.cpp), generated at build time from
# the Unihan readings that Debian's unicode-data package installs. No table is kept in the tree.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_file(QIV_UNIHAN_READINGS NAMES Unihan_Readings.txt Unihan_Readings.txt.bz2
          PATHS /usr/share/unicode /usr/share/unicode-data NO_DEFAULT_PATH
          DOC "Unihan_Readings.txt (plain or .bz2) of the unicode-data package")
if(NOT QIV_UNIHAN_READINGS)
  message(FATAL_ERROR "Unihan_Readings.txt not found: install the unicode-data package "
                      "or set QIV_UNIHAN_READINGS to the file")
endif()
set(QIV_PINYIN_DIR ${CMAKE_CURRENT_BINARY_DIR}/generated/pinyin)
add_custom_command(
  OUTPUT ${QIV_PINYIN_DIR}/pinyintable.inc
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QIV_PINYIN_DIR}
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/cmake/pinyintable.py ${QIV_UNIHAN_READINGS}
          ${QIV_PINYIN_DIR}/pinyintable.inc
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/pinyintable.py ${QIV_UNIHAN_READINGS}
  COMMENT "Generating the pinyin table from ${QIV_UNIHAN_READINGS}"
  VERBATIM)
target_sources(qiv_common PRIVATE ${QIV_PINYIN_DIR}/pinyintable.inc)
target_include_directories(qiv_common PRIVATE ${QIV_PINYIN_DIR})
