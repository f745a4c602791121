# The tests that run the real kavrino-cli program, relative to tests/cli: one
# list for the Linux build and for the run against kavrino-cli.exe under wine.
set(kavrino_cli_program_test_sources
    ProgramTest.cpp
    StreamingTest.cpp
    HostileInputProgramTest.cpp
    CardFormatProgramTest.cpp
    LayoutProgramTest.cpp
    AutoProgramTest.cpp
    ReaderModeProgramTest.cpp
    ExportProgramTest.cpp
    ProgramRunner.cpp
    CsvReader.cpp
)
