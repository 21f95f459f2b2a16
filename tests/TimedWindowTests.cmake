# Read by CTest after the discovered tests: the tests that time the program's window run alone.
set_tests_properties(
  "RecordingProgramTest.ATakeOnADiskThatFillsKeepsWhatWasWritten"
  "PresetsProgramTest.HostilePresetFilesFreezeNothingAndWriteNothingOutside"
  "ScriptingProgramTest.LongExportsLeaveTheWindowAnsweringAndOneSigtermEndsTheProgram"
  "ScriptingProgramTest.ALargePictureInALookLeavesTheWindowAnswering"
  "ScriptingProgramTest.MessagesPastTheirLimitsLeaveTheWindowAnswering"
  PROPERTIES RUN_SERIAL TRUE)
