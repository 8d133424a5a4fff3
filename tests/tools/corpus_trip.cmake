# The real-world style sheets of the benchmark corpus, each taken through the
# trips a user takes first: `orvocss roundtrip`, and `orvocss import --json`
# followed by `orvocss export` of that JSON. Every command must succeed, and
# no style name the import makes may hold an unbalanced "(" or "[" (outside
# quotes, escapes not counted): the sheets are valid CSS, so an unbalanced
# name can only come from cutting a selector in the wrong place.
#   cmake -DTOOL=<tool> -DDEFAULT_CORPUS=<directory of .css files> -DWORK=<scratch directory> -P corpus_trip.cmake
# The environment variable ORVOCSS_CORPUS_DIR, when set, names the directory
# instead. Prints "no corpus" (which the test takes as skipped) when the
# directory holds no style sheet: bench/fetch-corpus.sh fetches them.
cmake_minimum_required(VERSION 3.25)

set(CORPUS "${DEFAULT_CORPUS}")
if(DEFINED ENV{ORVOCSS_CORPUS_DIR})
  set(CORPUS "$ENV{ORVOCSS_CORPUS_DIR}")
endif()

file(GLOB sheets "${CORPUS}/*.css")
if(NOT sheets)
  message("no corpus in ${CORPUS} (bench/fetch-corpus.sh fetches it)")
  return()
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

set(problems "")
function(run what)
  execute_process(COMMAND ${TOOL} ${ARGN} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    string(SUBSTRING "${err}" 0 400 err)
    set(problems "${problems}${what}: exit ${status}: ${err}\n" PARENT_SCOPE)
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

# Whether a name's "(" and "[" are closed, quoted text and escaped bytes
# left out: a count, enough for names the cutting could have split. The
# name comes with its brackets spelled @LB@ and @RB@ (CMake lists do not
# split inside brackets).
function(is_balanced name result)
  string(REGEX REPLACE "\\\\." "" name "${name}")
  string(REGEX REPLACE "\"[^\"]*\"" "" name "${name}")
  string(REGEX REPLACE "'[^']*'" "" name "${name}")
  set(${result} TRUE PARENT_SCOPE)
  foreach(pair "\\(|\\)" "@LB@|@RB@")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 open)
    list(GET pair 1 close)
    string(REGEX MATCHALL "${open}" opens "${name}")
    string(REGEX MATCHALL "${close}" closes "${name}")
    list(LENGTH opens opened)
    list(LENGTH closes closed)
    if(NOT opened EQUAL closed)
      set(${result} FALSE PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

foreach(sheet IN LISTS sheets)
  get_filename_component(name ${sheet} NAME_WLE)
  set(json ${WORK}/${name}.json)
  run("${name}: roundtrip" roundtrip -o ${WORK}/${name}.roundtrip.css ${sheet})
  run("${name}: import --json" import --json -o ${json} ${sheet})
  run("${name}: export of the JSON" export -o ${WORK}/${name}.export.css ${json})
  run("${name}: import" import -o ${WORK}/${name}.records.txt ${sheet})

  file(READ ${WORK}/${name}.records.txt text)
  string(REPLACE "[" "@LB@" text "${text}")
  string(REPLACE "]" "@RB@" text "${text}")
  string(REPLACE ";" "@SC@" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  list(FILTER lines INCLUDE REGEX "^record [0-9]+ \".*\": ")
  set(records ${lines})
  list(LENGTH records count)
  set(unbalanced 0)
  foreach(record IN LISTS records)
    string(REGEX REPLACE "^record [0-9]+ \"(.*)\": [^\"]*$" "\\1" style "${record}")
    is_balanced("${style}" balanced)
    if(NOT balanced)
      math(EXPR unbalanced "${unbalanced} + 1")
      if(unbalanced LESS_EQUAL 5)
        string(REPLACE "@LB@" "[" style "${style}")
        string(REPLACE "@RB@" "]" style "${style}")
        set(problems "${problems}${name}: the style name \"${style}\" holds an unbalanced \"(\" or \"[\"\n")
      endif()
    endif()
  endforeach()
  message("${name}: ${count} styles, ${unbalanced} with an unbalanced name")
endforeach()

if(problems)
  message(FATAL_ERROR "${problems}")
endif()
