# A folder's library: every .cpp and .h of the folder, so that adding a class needs no edit here.
#
#   lumatrel_add_library(name [EXCLUDE file...] [LIBS lib...])
#
# A folder with no sources yet becomes an interface library, so dependants link it already.
# Dependants include the folder's headers by plain name, or, where the parent folder sets
# LUMATREL_INCLUDE_ROOT, by their path below that root ("store/SettingsManager.h").
# In a folder that sets LUMATREL_STRICT, the library keeps the strict set (cmake/Strictness.cmake).
function(lumatrel_add_library name)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources "${CMAKE_CURRENT_SOURCE_DIR}/${excluded}")
  endforeach()
  set(include_root "${CMAKE_CURRENT_SOURCE_DIR}")
  if(LUMATREL_INCLUDE_ROOT)
    set(include_root "${LUMATREL_INCLUDE_ROOT}")
  endif()
  set(cpp_sources ${sources})
  list(FILTER cpp_sources INCLUDE REGEX "\\.cpp$")
  if(cpp_sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${include_root}" "${LUMATREL_BUILD_SETTINGS_DIR}")
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${include_root}" "${LUMATREL_BUILD_SETTINGS_DIR}")
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
  if(LUMATREL_STRICT)
    lumatrel_enable_strict(${name})
  endif()
endfunction()

# Writes a resource list at configure time, and only when its text changed: qt5_add_resources reads
# the list when the build is generated, so its rule names every listed file as an input and an edited
# file is built in again (a list generated later is invisible to that scan).
function(lumatrel_write_resource_list path text)
  if(EXISTS "${path}")
    file(READ "${path}" current)
    if(current STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE "${path}" "${text}")
endfunction()

# Compiles the .ts catalogues named <catalog>_<language>.ts under resources/translations with
# lrelease and embeds the .qm files at the root of the resources (":/<catalog>_<language>.qm").
# The plain fallback ":/<catalog>.qm" is built from <catalog>.ts, which holds the English texts.
#
#   lumatrel_add_translations(target CATALOGS catalog...)
#
# The result is an object library, so the resources need no explicit initialisation.
function(lumatrel_add_translations target)
  cmake_parse_arguments(ARG "" "" "CATALOGS" ${ARGN})
  set(ts_files)
  foreach(catalog ${ARG_CATALOGS})
    file(GLOB catalog_files CONFIGURE_DEPENDS
      "${CMAKE_SOURCE_DIR}/resources/translations/${catalog}.ts"
      "${CMAKE_SOURCE_DIR}/resources/translations/${catalog}_*.ts")
    list(APPEND ts_files ${catalog_files})
  endforeach()
  set_source_files_properties(${ts_files} PROPERTIES OUTPUT_LOCATION "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  qt5_add_translation(qm_files ${ts_files})
  set(qrc "${CMAKE_CURRENT_BINARY_DIR}/${target}.qrc")
  set(qrc_text "<RCC><qresource prefix=\"/\">\n")
  set(qm_names)
  foreach(qm ${qm_files})
    get_filename_component(qm_name ${qm} NAME)
    list(APPEND qm_names ${qm_name})
    string(APPEND qrc_text "  <file alias=\"${qm_name}\">${qm}</file>\n")
  endforeach()
  # The source language is English: without a catalogue of its own, ":/<catalog>_en.qm" is the plain one.
  foreach(qm ${qm_files})
    get_filename_component(qm_name ${qm} NAME_WE)
    if(qm_name IN_LIST ARG_CATALOGS AND NOT "${qm_name}_en.qm" IN_LIST qm_names)
      string(APPEND qrc_text "  <file alias=\"${qm_name}_en.qm\">${qm}</file>\n")
    endif()
  endforeach()
  string(APPEND qrc_text "</qresource></RCC>\n")
  lumatrel_write_resource_list(${qrc} "${qrc_text}")
  qt5_add_resources(rcc_sources ${qrc})
  # rcc cannot see that the generated .qrc names files made by lrelease: order them by target.
  add_custom_target(${target}_qm DEPENDS ${qm_files})
  add_library(${target} OBJECT ${rcc_sources})
  add_dependencies(${target} ${target}_qm)
  target_link_libraries(${target} PUBLIC Qt5::Core)
endfunction()
