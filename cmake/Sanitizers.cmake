# MEDIACONTROL_SANITIZE is a list: "address;undefined" or "thread".
if(MEDIACONTROL_SANITIZE)
  list(JOIN MEDIACONTROL_SANITIZE "," _mc_sanitizers)
  add_compile_options(-fsanitize=${_mc_sanitizers} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${_mc_sanitizers})
endif()
