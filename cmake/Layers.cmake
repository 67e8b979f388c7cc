# Each library's dependants include its headers as "folder/X.h" and reach
# nothing else of the source tree: the library's include root is a folder of
# the build tree that holds one link, named like the folder, to the folder.
# An include that climbs, or goes sideways to a library not linked, is then
# not found and fails the build.
function(vornik_expose_folder target folder)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# The same for single files: dependants include them by their path in the
# source tree (such as "tools/crypt/ExitCode.h") and see nothing beside them.
function(vornik_expose_files target name)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${name})
  foreach(file IN LISTS ARGN)
    get_filename_component(folder ${root}/${file} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${file} ${root}/${file} SYMBOLIC)
  endforeach()
  target_include_directories(${target} INTERFACE ${root})
endfunction()
