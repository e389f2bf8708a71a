# The software the program carries (written out by the archiver, sent by the software update) and
# the password that guards the device software archive.
#
# Carried files: HALVION_CARRIED_SOFTWARE_DIR names a folder; each of the files below found there is
# compiled into the program under its own name (":/putty_32.exe" ...). A file missing there is not
# carried, and the program shows it as such. Adding or removing a file needs a new configure run;
# a changed file is picked up by the build.
#
# Archive password: given at configure time as -DHALVION_ARCHIVE_PASSWORD=... or in the environment
# variable HALVION_ARCHIVE_PASSWORD. Only a PBKDF2 verifier of it is kept (in the build folder, then
# in the program); the cache entry is removed again at once, so the password stays neither in
# CMakeCache.txt nor in the program. Later configure runs without a password keep the verifier; an
# empty password removes it (then the program never offers the archive).

set(HALVION_CARRIED_SOFTWARE_NAMES putty_32.exe putty_64.exe WinSCP.zip Helm.exe HalvionIp.txz)

set(HALVION_CARRIED_SOFTWARE_DIR "" CACHE PATH
    "Folder with the software the program carries: ${HALVION_CARRIED_SOFTWARE_NAMES}")

# Writes the verifier of `password` to `output`, keeping an existing one that fits it.
function(halvion_make_archive_verifier output password)
    set(tool_source ${PROJECT_SOURCE_DIR}/tools/archive-verifier/make_archive_verifier.cpp)
    set(tool ${CMAKE_BINARY_DIR}/archive-verifier/make_archive_verifier)
    if(NOT EXISTS ${tool} OR ${tool_source} IS_NEWER_THAN ${tool})
        try_compile(built ${CMAKE_BINARY_DIR}/archive-verifier/build
            SOURCES ${tool_source}
            LINK_LIBRARIES OpenSSL::Crypto
            CXX_STANDARD 17
            OUTPUT_VARIABLE build_log
            COPY_FILE ${tool})
        if(NOT built)
            message(FATAL_ERROR "The archive password tool does not build:\n${build_log}")
        endif()
    endif()
    # Through the environment of this process, so the password never stands on a command line.
    set(ENV{HALVION_ARCHIVE_VERIFIER_PASSWORD} "${password}")
    execute_process(COMMAND ${tool} ${output}
        OUTPUT_VARIABLE verifier
        ERROR_VARIABLE error
        RESULT_VARIABLE result)
    unset(ENV{HALVION_ARCHIVE_VERIFIER_PASSWORD})
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "The archive password verifier could not be made: ${error}")
    endif()
    get_filename_component(folder ${output} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    # Written only when it changed, so the program is not rebuilt for nothing.
    if(EXISTS ${output})
        file(READ ${output} old)
    endif()
    if(NOT "${old}" STREQUAL "${verifier}")
        file(WRITE ${output} "${verifier}")
    endif()
endfunction()

# Compiles the carried files found in FOLDER and the VERIFIER file (when it exists) into `target`.
# Sets <target>_CARRIED to the names carried.
function(halvion_carry_software target)
    cmake_parse_arguments(PARSE_ARGV 1 C "" "FOLDER;VERIFIER" "")
    set(files)
    set(carried)
    foreach(name IN LISTS HALVION_CARRIED_SOFTWARE_NAMES)
        if(C_FOLDER AND EXISTS "${C_FOLDER}/${name}" AND NOT IS_DIRECTORY "${C_FOLDER}/${name}")
            list(APPEND files "${C_FOLDER}/${name}")
            list(APPEND carried ${name})
        endif()
    endforeach()
    if(files)
        # Straight into the object file, uncompressed: archives of tens of megabytes would make
        # C++ sources the compiler chokes on, and are compressed already.
        qt_add_resources(${target} halvion_carried_software
            PREFIX "/"
            BASE "${C_FOLDER}"
            BIG_RESOURCES
            FILES ${files}
            OPTIONS --no-compress)
    endif()
    if(C_VERIFIER AND EXISTS "${C_VERIFIER}")
        get_filename_component(verifier_folder "${C_VERIFIER}" DIRECTORY)
        get_filename_component(verifier_name "${C_VERIFIER}" NAME)
        set_source_files_properties("${C_VERIFIER}" PROPERTIES QT_RESOURCE_ALIAS HalvionIp.txz.verifier)
        qt_add_resources(${target} halvion_archive_verifier
            PREFIX "/"
            BASE "${verifier_folder}"
            FILES "${C_VERIFIER}")
        list(APPEND carried "archive password verifier")
    endif()
    set(${target}_CARRIED ${carried} PARENT_SCOPE)
endfunction()

# The program's own archive password verifier, from the password given to this configure run.
set(HALVION_ARCHIVE_VERIFIER ${CMAKE_BINARY_DIR}/carried/HalvionIp.txz.verifier)
unset(_halvion_archive_password)
if(DEFINED CACHE{HALVION_ARCHIVE_PASSWORD})
    set(_halvion_archive_password "${HALVION_ARCHIVE_PASSWORD}")
    set(_halvion_password_given TRUE)
    unset(HALVION_ARCHIVE_PASSWORD CACHE)
    unset(HALVION_ARCHIVE_PASSWORD)
elseif(DEFINED ENV{HALVION_ARCHIVE_PASSWORD})
    set(_halvion_archive_password "$ENV{HALVION_ARCHIVE_PASSWORD}")
    set(_halvion_password_given TRUE)
endif()
if(_halvion_password_given)
    if(_halvion_archive_password STREQUAL "")
        file(REMOVE ${HALVION_ARCHIVE_VERIFIER})
        message(STATUS "Archive password: none (the archive is not offered)")
    else()
        halvion_make_archive_verifier(${HALVION_ARCHIVE_VERIFIER} "${_halvion_archive_password}")
        message(STATUS "Archive password: verifier made")
    endif()
endif()
unset(_halvion_archive_password)
unset(_halvion_password_given)
