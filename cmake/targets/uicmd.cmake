# The commands that the actions run (src/tarnwick/commands/) belong to the desktop application.
file(GLOB_RECURSE tarnwick_command_srcs CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/tarnwick/commands/*.cpp ${CMAKE_SOURCE_DIR}/src/tarnwick/commands/*.h)
target_sources(tarnwick_ui PRIVATE ${tarnwick_command_srcs})
