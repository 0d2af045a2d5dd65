# The engine's platform-independent suites compiled to WebAssembly and run under node
# (scripts/test-web: `cmake --build --preset web --target kp_node_tests`, then ctest in build/web).
# Each suite is one ctest entry that runs the whole program under node (the toolchain's
# CMAKE_CROSSCOMPILING_EMULATOR); GoogleTest prints its own count.
#
# Left out, and why: engine/ui (its demo scene draws the generated demo media, which the page packs but
# the node run does not, and its frame statistics read the process's memory from /proc, which
# under node is node's own), the suites that open a window or play sound (render's window checks, audio,
# media, mediaui, the app's window and Home flows), the ones that start a loopback nginx or a
# scripted HTTP server (catalog, content, launch; node's WebAssembly has no sockets) and the ones
# that start programs (app/host, scripts, tools, devtools' checks of the binary).
set(KP_NODE_TEST_DIRS support engine/core engine/tween engine/scroll engine/l10n engine/input engine/physics2d
  app/events app/animation app/game)
set(KP_NODE_SUITES core_tests tween_tests tween_engine_tests scroll_tests l10n_tests input_tests physics2d_tests
  app_events_tests app_animation_tests app_game_tests)

# Single tests left out under node, by suite: the read-ahead's hand-over sets a file's time of change
# back to the one it read, which emscripten's file system keeps in milliseconds only, so the file
# reads as changed.
set(KP_NODE_LEAVE_OUT_core_tests ReadAheadTest.APreparedSceneHandsItsParsedDocumentToTheSwitch)

# main() on a worker thread, so that the node thread stays free to start further threads and to
# serve the file system; NODERAWFS: the host's files (the temporary folders, the source tree).
function(kp_node_suite name)
  target_link_options(${name} PRIVATE
    -sENVIRONMENT=node,worker -sNODERAWFS=1 -sPROXY_TO_PTHREAD=1 -sEXIT_RUNTIME=1
    -sPTHREAD_POOL_SIZE=32 -sINITIAL_MEMORY=64MB -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=2GB)
  if(DEFINED KP_NODE_LEAVE_OUT_${name})
    add_test(NAME ${name} COMMAND ${name} --gtest_filter=-${KP_NODE_LEAVE_OUT_${name}})
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endfunction()
