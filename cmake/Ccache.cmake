# Compiles go through ccache when it is installed (scripts/install-deps.sh brings it), unless the
# user chose a launcher of their own: -DCMAKE_<LANG>_COMPILER_LAUNCHER=... or the environment
# variable of that name (an empty value turns any launcher off), or -DQZD_CCACHE=OFF.
option(QZD_CCACHE "Compile through ccache when it is installed" ON)
if(NOT QZD_CCACHE)
  return()
endif()
find_program(QZD_CCACHE_PROGRAM ccache)
if(NOT QZD_CCACHE_PROGRAM)
  return()
endif()
# The source tree's parent, so that the trees of one checkout's worktrees also share entries.
get_filename_component(QZD_CCACHE_BASEDIR "${CMAKE_SOURCE_DIR}" DIRECTORY)
set(launcher "${CMAKE_BINARY_DIR}/ccache-launcher.sh")
configure_file("${CMAKE_CURRENT_LIST_DIR}/ccache-launcher.sh.in" "${launcher}" @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
foreach(lang C CXX)
  if(NOT DEFINED CMAKE_${lang}_COMPILER_LAUNCHER AND NOT DEFINED ENV{CMAKE_${lang}_COMPILER_LAUNCHER})
    set(CMAKE_${lang}_COMPILER_LAUNCHER "${launcher}")
  endif()
endforeach()
