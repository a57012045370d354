# The library's layers, bottom up. Each folder src/<layer>/ is compiled on its own into the
# object library qiv_<layer>, whose include root exposes that layer and the layers below it
# and nothing else: an #include of a layer above (say "entry/dispatch.h" from common) does
# not compile. The include root is a folder of the build tree, layers/<layer>/, holding one
# symbolic link per visible layer to its source folder, so sources keep writing
# #include "ado/connection.h".
#
# QIV_USES_<layer> lists the layers a layer uses directly; what those use is visible too.
# A new source file goes into the folder of its layer and is picked up at the next build.
# A new layer is a folder, an entry in QIV_LAYERS (after every layer it uses) and its
# QIV_USES_ line.
set(QIV_LAYERS ado forms flexgrid common billsearch pickers material pdcount entry com)
set(QIV_USES_ado)                   # the database access: connections, recordsets, errors
set(QIV_USES_forms)                 # widgets and placing rules shared by every form
set(QIV_USES_flexgrid ado forms)    # the grid control and its model
set(QIV_USES_common ado forms flexgrid) # what every search control shares
set(QIV_USES_billsearch common)     # the bill control and its catalogue
set(QIV_USES_pickers common)        # the master-data pickers
set(QIV_USES_material common)       # the material control
set(QIV_USES_pdcount common)        # the process-count control
set(QIV_USES_entry billsearch pickers material pdcount) # clsMain, dispatch, the dialog forms
set(QIV_USES_com entry)             # the COM-style exports

set(QIV_LAYER_ROOTS ${CMAKE_CURRENT_BINARY_DIR}/layers)
set(QIV_LAYER_TARGETS)

foreach(layer ${QIV_LAYERS})
  # The visible layers: the layer itself and, through the layers it uses, all below it.
  set(visible ${layer})
  foreach(used ${QIV_USES_${layer}})
    if(NOT DEFINED QIV_VISIBLE_${used})
      message(FATAL_ERROR "layer ${layer} uses ${used}, which is not below it in QIV_LAYERS")
    endif()
    list(APPEND visible ${QIV_VISIBLE_${used}})
  endforeach()
  list(REMOVE_DUPLICATES visible)
  set(QIV_VISIBLE_${layer} ${visible})

  # The links are made afresh at every configure (file(REMOVE) takes a link, never what it
  # points to).
  set(root ${QIV_LAYER_ROOTS}/${layer})
  file(MAKE_DIRECTORY ${root})
  file(GLOB links LIST_DIRECTORIES true ${root}/*)
  foreach(link ${links})
    if(IS_SYMLINK ${link})
      file(REMOVE ${link})
    endif()
  endforeach()
  foreach(shown ${visible})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${shown} ${root}/${shown} SYMBOLIC)
  endforeach()

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${layer}/*.cpp
                                              ${PROJECT_SOURCE_DIR}/src/${layer}/*.h)
  add_library(qiv_${layer} OBJECT ${sources})
  set_target_properties(qiv_${layer} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_compile_definitions(qiv_${layer} PRIVATE QivBillSelect63_EXPORTS)
  # The public headers (include/qivbillselect/ and the generated ones) are seen by every layer.
  target_include_directories(qiv_${layer} PUBLIC ${root} ${PROJECT_SOURCE_DIR}/include ${QIV_GENERATED_INCLUDE})
  target_link_libraries(qiv_${layer} PUBLIC Qt6::Widgets Qt6::Sql)
  foreach(used ${QIV_USES_${layer}})
    target_link_libraries(qiv_${layer} PRIVATE qiv_${used})
  endforeach()
  list(APPEND QIV_LAYER_TARGETS qiv_${layer})
endforeach()
# The database layer opens SQLite and ODBC (the driver manager loaded at run time).
target_link_libraries(qiv_ado PUBLIC SQLite::SQLite3 ODBC::ODBC ${CMAKE_DL_LIBS})
# The public headers are compiled with the top layer (for AUTOMOC and the IDEs).
target_sources(qiv_com PRIVATE ${PUBLIC_HEADERS})

# The libFuzzer targets (QIV_FUZZ) link the layers' own objects, so in that build every layer
# carries the fuzzer's coverage instrumentation (without its main: the other programs link
# as usual) and nothing is compiled twice.
if(QIV_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  foreach(target ${QIV_LAYER_TARGETS})
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endforeach()
endif()

# The system headers most sources include are compiled once for all layers (QIV_PCH).
if(QIV_PCH)
  list(GET QIV_LAYER_TARGETS 0 first)
  target_precompile_headers(${first} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/library.h)
  foreach(target ${QIV_LAYER_TARGETS})
    if(NOT target STREQUAL first)
      target_precompile_headers(${target} REUSE_FROM ${first})
    endif()
  endforeach()
endif()
