# Platform backends are files named after the platform they serve (UrlOpenerDesktop.cpp,
# UrlOpenerWeb.cpp); a folder lists its backend files as NAME${KP_BACKEND}.cpp.
if(EMSCRIPTEN)
  set(KP_BACKEND Web)
else()
  set(KP_BACKEND Desktop)
endif()

# kp_module(NAME SOURCES... [DEPS ...] [LIBS ...])
# One static library per subsystem folder; the folder's own include root is the project root.
function(kp_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS;LIBS" ${ARGN})
  add_library(${name} STATIC ${M_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE ${M_LIBS})
endfunction()
