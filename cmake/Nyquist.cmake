# The interpreter's Lisp library sits in the folder "Nyquist" beside each program; build
# folders link Debian's runtime, the install step copies it.
set(TME_NYQUIST_RUNTIME /usr/share/nyquist/runtime)
foreach(dir tests bench program)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/${dir})
  file(CREATE_LINK ${TME_NYQUIST_RUNTIME} ${CMAKE_BINARY_DIR}/${dir}/Nyquist SYMBOLIC)
endforeach()
install(DIRECTORY ${TME_NYQUIST_RUNTIME}/ DESTINATION Nyquist)
