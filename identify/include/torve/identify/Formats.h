/*
 * Holds Fortran format specifications as text, to be filled in at run time. Quoted parts print as
 * they stand, A, I, F and E fields each take the next value, X skips columns and a slash ends the
 * line. The compiler cannot match a pattern against its values, so a change to the number, order
 * or type of fields must be made together with the code that supplies them. Neighbouring C++
 * literals join into one pattern, so a comma between fields must survive at each break.
 */
#pragma once
// The output patterns of the identification program's report, first-order file and console.
#include <string_view>

namespace torve::identify::formats {

// Console.
inline constexpr std::string_view START_TIME = "(2X,'START TIME = ',I2,'.',I2,'.',I2,'.',I2,/)";
inline constexpr std::string_view NO_CONTROLLER_NAME =
    "(2X,'UNABLE TO RETRIEVE CONTROLLER NAME - ABORTING')";
// The file is named in full, with its folder.
inline constexpr std::string_view READ_ERROR = "(2X,'READ ERROR IN FILE: ',A,'  - ABORTING')";
// A30 has a fixed width: by Fortran's rules a longer name keeps its first 30 characters and a
// shorter one is padded on the left. The bare A of READ_ERROR takes the whole text instead.
inline constexpr std::string_view CANNOT_WRITE = "(2X,'CANNOT WRITE FILE: ',A30,'  - ABORTING')";
inline constexpr std::string_view VALIDATING_INPUT = "(2X,'...VALIDATING ',A16)";
inline constexpr std::string_view VALIDATING_DEPENDENT = "(/,2X,'...VALIDATING ',A16)";
// The Y or N asked for here is what IdentCommandLine::answer can supply beforehand.
inline constexpr std::string_view QUESTION =
    "(/,2X,'***  ERROR: ',A16,' APPEARS TO HAVE INSUFFICIENT',' PERTURBATIONS',/,7X,"
    "'CONTINUE - Y OR N ?')";
inline constexpr std::string_view CONVERTING = "(1X,'...CONVERTING TO FIRST ORDER',/)";
// The headings stand over the values of NEW_PATTERN: the time begins in column 24 in both, ITER
// and the # number end in column 37, and IMPROV ends in column 66 like its F7.2 field. Changing a
// width in one pattern means changing the other.
inline constexpr std::string_view START_SEARCH =
    "(/,2X,'START SEARCH, TIME = ',I2,':',I2,':',I2,2X,'ITER',3X,' CHI-SQ',4X,'R-SQ',5X,"
    "'IMPROV',/)";
// In Fortran carriage control a leading '+' overprints the current line instead of starting a new
// one. It takes column 1, so it counts in the alignment.
inline constexpr std::string_view NEW_PATTERN =
    "('+','..NEW PATTERN, TIME = ',I2,':',I2,':',I2,3X,'#',I2,2X,F9.2,3X,F5.3,3X,F7.2,'%',/)";
// Prefix and text fill 23 columns here and in SOLVING, as in NEW_PATTERN, so the clock stays in
// place when one line overprints another.
inline constexpr std::string_view SEARCHING = "('+',1X,'...SEARCHING, TIME = ',I2,':',I2,':',I2)";
inline constexpr std::string_view SOLVING = "('+',1X,'.....SOLVING, TIME = ',I2,':',I2,':',I2)";

// Report and first-order file.
inline constexpr std::string_view HEADER =
    "('\"',A16,'\"',/,'\"',I4,'/',I2,'/',I2,'\"',/,'\"',I2,':',I2,':',I2,'\"')";
// Seven fields of five columns make 35 characters, with no separator, so a five-digit number
// touches its left neighbour.
inline constexpr std::string_view JOB_COUNTS = "(7I5)";
inline constexpr std::string_view TOO_MANY_VARIABLES =
    "(2X,'ERROR ','- NUMBER OF INDEP/DEPEN EXCEED ',I2)";
inline constexpr std::string_view TOO_MANY_POINTS =
    "(2X,'ERROR ','- NUMBER OF DATA POINTS EXCEEDS ',I5)";
inline constexpr std::string_view RANGE_OUTSIDE =
    "(2X,'ERROR ','- DATA RANGE ',I6,' TO ',I6,' NOT WITHIN 1 TO ',I6)";
inline constexpr std::string_view BAD_RESPONSE_TIME =
    "(2X,'ERROR ','- RESPONSE TIME ',I6,' NOT WITHIN 1 TO ',I3)";
inline constexpr std::string_view NO_INPUTS = "(2X,'ERROR ','- NO INDEPENDENT VARIABLES')";
inline constexpr std::string_view RESULT_IS_JOB_FILE =
    "(2X,'ERROR ','- DEPENDENT ',A16,' WOULD OVERWRITE THE JOB FILE')";
inline constexpr std::string_view CANNOT_READ = "(2X,'CANNOT READ FILE: ',A30,'  - ABORTING')";
inline constexpr std::string_view INPUT_ALL_BAD =
    "(/,2X,'*** ERROR: ',A16,' - ALL DATA POINTS BAD')";
// The 10 is fixed text and must be kept equal to MAX_VAR_SEGMENTS by hand; only the name and the
// point are filled in.
inline constexpr std::string_view INPUT_TOO_MANY_SEGMENTS =
    "(/,2X,'*** ERROR: ',A16,' - NUMBER OF GOOD DATA SEGMENTS EXCEEDS 10, AT POINT ',I5)";
inline constexpr std::string_view PERTURBATION_WARNING =
    "(/,/,2X,'WARNING: ',A16,' - INSUFFICIENT PERTURBATIONS')";
inline constexpr std::string_view PERTURBATION_ERROR =
    "(/,/,2X,'ERROR: ',A16,' - INSUFFICIENT PERTURBATIONS')";
// The last inner group repeats while values remain, by Fortran's format reversion. The first five
// values fill the heading line, then each start/end pair gets its own line: three segments supply
// six integers and print three lines.
inline constexpr std::string_view VALIDATION =
    "(/,2X,'VALIDATION: ',A16,' ERROR = ',I3,' FILTER = ',I3,' SEGMENTS = ',I3,' TRANSFORM = ',"
    "A4,/,(2X,'GOOD SEGMENTS START/END = ',2I6))";
inline constexpr std::string_view INPUT_AVERAGE = "(2X,'AVERAGE & AVERAGE DEV = ',2F12.4)";
// Differs from INPUT_AVERAGE only in lacking the blank after the equals sign, so sharing one
// pattern would change the report text.
inline constexpr std::string_view DEPENDENT_AVERAGE = "(2X,'AVERAGE & AVERAGE DEV =',2F12.4)";
inline constexpr std::string_view DEPENDENT_ALL_BAD =
    "(/,2X,'*** ERROR: ',A16,' - ALL DATA POINTS')";
inline constexpr std::string_view DEPENDENT_TOO_MANY_SEGMENTS =
    "(/,2X,'*** ERROR: ',A16,' - NUMBER OF GOOD DATA SEGMENTS EXCEEDS 10, AT POINT ',I5,/,"
    "' - ABORTING AS FILTERED DATA APPEARS TO BE DISJOINTED',/,"
    "' - USE FILTER = NONE OPTION TO AVOID THIS AUTO-CHECK')";
inline constexpr std::string_view ANALYZER =
    "(2X,'ANALYZER INTERPOLATION CHANGES:SEGMENT #/START/END =',I4,2I8)";
// No blank is needed before I3, because a two-digit limit such as 30 is padded to three columns.
inline constexpr std::string_view TOO_MANY_SEGMENTS =
    "(2X,'ERROR: ','- TOTAL NUMBER OF SEGMENTS EXCEED',I3)";
inline constexpr std::string_view NO_OVERALL_SEGMENTS = "(2X,'NO OVERALL GOOD SEGMENTS')";
inline constexpr std::string_view NO_LONG_SEGMENT = "(2X,'NO GOOD DATA SEGMENT LONGER THAN ',I5)";
inline constexpr std::string_view NOT_PERTURBED =
    "(2X,'INDEP VAR ',A16,' NOT PERTRURBED WITHIN SEGMENT#',I3)";
inline constexpr std::string_view BYPASS =
    "(2X,A16,' - ONLY',I3,' INDEP PERTURBED WITHIN GOOD SEGMENTS',/,"
    "'- BYPASSING FOR NO GOOD SEGMENT WITH ALL INDEPENDENTS ','PERTURBED****',/,/)";
inline constexpr std::string_view FIT_POINTS =
    "(/,2X,'# OF DATA POINTS FOR IDENTIFICATION = ',I6,/)";
inline constexpr std::string_view PATTERN_SEARCH = "(/,2X,'PATTERN SEARCH ALGORITHM')";
inline constexpr std::string_view MAX_ITERATIONS = "(2X,'MAX ITERATIONS = ',I5)";
inline constexpr std::string_view NO_IMPROVEMENT = "(2X,'NO (OR VERY SLOW) FUNCTION IMPROVEMENT')";
inline constexpr std::string_view LAMBDA_LARGE =
    "(2X,'CORRECTIONS SATISFY CONVERGENCE',',BUT LAMBDA STILL LARGE')";
// Places DERIVATIVE over the second and third value columns of the fit table.
inline constexpr std::string_view RAMP_HEADING =
    "(/,5X,'                        DERIVATIVE',3X,'   DERIVATIVE')";
// The 5X matches the table's I5 point number, and each underline is 15 columns wide with 3X
// between, exactly like the E15.5 fields below.
inline constexpr std::string_view TABLE_HEADING =
    "(5X,'   ACTUAL/XFRM  ','    FILTERED   ',7X,'FULL ID MODEL',5X,'1st ORDER MODEL',/,5X,"
    "'  -------------',3X,'  -------------',3X,'  -------------',3X,'  -------------')";
// Six values fill the three heading lines; the final group then repeats for each point, taking its
// number and four values. Two points therefore need 6 + 10 = 16 values in all.
inline constexpr std::string_view FIT_TABLE =
    "(2X,'FULLID: CHI-SQ = ',E15.8,5X,'R-SQUARE = ',F7.3,/,2X,'1stORD: CHI-SQ = ',E15.8,5X,"
    "'R-SQUARE = ',F7.3,/,2X,A16,' SEGMENT NUMBER = ',I5,/,(I5,E15.5,3X,E15.5,3X,E15.5,3X,"
    "E15.5))";
// The widths are fixed as well as comma-separated: 16 + 16 + 10 + 8 + 8 plus four commas gives 62
// characters a line.
inline constexpr std::string_view FIRST_ORDER_LINE = "(A16,',',A16,',',F10.4,',',F8.2,',',F8.2)";

}  // namespace torve::identify::formats
