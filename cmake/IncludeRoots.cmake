# An include root that exposes one folder of the sources under its own name
# and nothing beside it: <build>/include-roots/<name>/<name> links to
# <folder>. Targets that may see only that folder (the platform's users, the
# vendor declarations' users) get the root instead of all of src/, so an
# include that reaches past its layer does not compile.
function(mediacontrol_include_root out_var name folder)
  set(root ${PROJECT_BINARY_DIR}/include-roots/${name})
  file(MAKE_DIRECTORY ${root})
  if(NOT EXISTS ${root}/${name})
    file(CREATE_LINK ${folder} ${root}/${name} SYMBOLIC)
  endif()
  set(${out_var} ${root} PARENT_SCOPE)
endfunction()
