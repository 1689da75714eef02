Option Explicit
' Holds each MV's high limit inside its valid range and counts the cycles.
Dim ix, Val1, ierr, hi, lo, nChanged
Const NUM_MV = 4

Call SET_PRESCRIPTSTART
nChanged = 0
For ix = 1 To NUM_MV
  Call GET_MVHLIM(ix, hi, ierr)
  Call GET_MVVALIDHI(ix, Val1, ierr)
  If ierr = 0 And hi > Val1 Then
    Call SET_MVHLIM(ix, Val1, ierr)
    nChanged = nChanged + 1
  End If
  Call GET_MVLLIM(ix, lo, ierr)
  If lo > hi Then SET_MVLLIM ix, hi, ierr
Next
Select Case nChanged
  Case 0
    Call SET_SCRIPTFLAG(1, 0, ierr)
  Case 1, 2
    Call SET_SCRIPTFLAG(1, 1, ierr)
  Case Else
    Call SET_PRESCRIPTERROR(2, ierr)
End Select
Call SET_PRESCRIPTFINISH
