# The kinds of target the project is made of. Each takes its sources from a folder.
#
# An installation is one flat directory whose files find each other through $ORIGIN, so the built
# one and the installed one are the same and either can be moved.

set(CMAKE_BUILD_WITH_INSTALL_RPATH ON)
set(CMAKE_INSTALL_RPATH "$ORIGIN")

# Sets `out` to the sources below `folder`, except the file that holds a program's entry.
function(zdk_sources out folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# Makes `target` a file of the installation.
function(zdk_ship target)
  set_target_properties(${target} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY "${ZDK_BIN_DIR}"
    RUNTIME_OUTPUT_DIRECTORY "${ZDK_BIN_DIR}")
  install(TARGETS ${target} DESTINATION bin)
endfunction()

# Copies data files into the installation.
function(zdk_ship_files)
  # Without the directory, configure_file would make a file of that name.
  file(MAKE_DIRECTORY "${ZDK_BIN_DIR}")
  foreach(file IN LISTS ARGN)
    configure_file(${file} "${ZDK_BIN_DIR}/" COPYONLY)
  endforeach()
  install(FILES ${ARGN} DESTINATION bin)
endfunction()

# A layer of the runtime, linked into the program. The arguments are the layers it may use.
function(zdk_layer name)
  zdk_sources(sources .)
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# A library of the platform layer, shared by the programs and the modules.
function(zdk_platform_library name folder)
  zdk_sources(sources ${folder})
  add_library(${name} SHARED ${sources})
  target_link_libraries(${name} PUBLIC zdk_include)
  zdk_ship(${name})
endfunction()

# A module, `name`.so, which exports only what it marks with ZDK_EXPORT.
function(zdk_module name folder)
  zdk_sources(sources ${folder})
  add_library(${name} SHARED ${sources})
  target_link_libraries(${name} PRIVATE zdk_include ${ARGN})
  set_target_properties(${name} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden)
  zdk_ship(${name})
endfunction()

# A program whose entry is the folder's main.cpp.
function(zdk_program name)
  add_executable(${name} main.cpp)
  target_link_libraries(${name} PRIVATE ${ARGN})
  zdk_ship(${name})
endfunction()
