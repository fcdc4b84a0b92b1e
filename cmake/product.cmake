# The two DLLs, and the folder that ships.

set(CMAKE_IMPORT_LIBRARY_PREFIX "")
set(CMAKE_IMPORT_LIBRARY_SUFFIX ".lib")
add_link_options(LINKER:--no-insert-timestamp)

# ZBar is under the LGPL, so it stays in a DLL of its own that a site can replace.
add_library(krSymRead SHARED symread/krSymRead.def)
target_link_libraries(krSymRead PRIVATE symread_objects)

add_library(kr7lib SHARED printer/kr7lib.def)
target_link_libraries(kr7lib PRIVATE kr7_objects krSymRead
                      ${KR7_CODECS}/lib/libtiff.a ${KR7_CODECS}/lib/libjpeg.a)
set_target_properties(kr7lib krSymRead PROPERTIES LINKER_LANGUAGE CXX)

# The import library that ships is in the short format: a link with /SAFESEH refuses the GNU one.
set(import_library ${PROJECT_BINARY_DIR}/short/kr7lib.lib)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/short)
add_custom_command(OUTPUT ${import_library} DEPENDS printer/kr7lib.def
    COMMAND llvm-dlltool -m i386 -d ${PROJECT_SOURCE_DIR}/printer/kr7lib.def -D kr7lib.dll
            -l ${import_library})
add_custom_target(import_library ALL DEPENDS ${import_library})

install(TARGETS kr7lib krSymRead RUNTIME DESTINATION . ARCHIVE DESTINATION . EXCLUDE_FROM_ALL)
install(FILES ${import_library} include/kr7lib.h printer/kr7lib.ini DESTINATION .)

function(install_licence file name)
    install(FILES ${file} DESTINATION licences RENAME ${name}.txt)
endfunction()
install_licence(${KR7_DEPS}/src/tiff/LICENSE.md libtiff)
install_licence(${KR7_DEPS}/src/libjpeg-turbo/LICENSE.md libjpeg-turbo)
install_licence(${KR7_DEPS}/src/libjpeg-turbo/README.ijg libjpeg-ijg)
install_licence(${KR7_DEPS}/src/zbar/LICENSE.md zbar)
install_licence(/usr/share/doc/mingw-w64-common/copyright mingw-w64)
install_licence(/usr/share/doc/gcc-mingw-w64-base/copyright gcc-runtime)
