Dim a(3), total, names, i, s
Function Scaled(ByVal v, k)
  If IsNull(v) Then
    Scaled = 0
  Else
    Scaled = v * k / 2
  End If
End Function
Sub Accumulate(ByRef sum, ByVal v)
  sum = sum + v
End Sub
On Error Resume Next
For i = 0 To UBound(a)
  a(i) = Scaled(i + 0.5, 3)
  Accumulate total, a(i)
Next
names = Split("TI101,FC202,LI303", ",")
For Each s In names
  If InStr(s, "C") > 0 Then total = total + Len(s) Else total = total - 1
Next
i = 10
Do While i > 0
  i = i - 3
  If i Mod 2 = 0 Then Exit Do
Loop
ReDim Preserve names(4)
names(4) = UCase(Left("flow", 2)) & Right(CStr(Round(total, 2)), 3) & Mid("abcdef", 2, 2)
x = CInt("12") + CDbl("1.5") + Abs(-2) & "/" & Hex(255) & Year(DateSerial(2026, 5, 7))
If Err.Number <> 0 Then Err.Clear
While i < 5
  i = i + 1
Wend
total = total + (i \ 2) ^ 2 - Sqr(16) + Int(-1.5) + Fix(-1.5)
Call SET_SCRIPTFLAG(2, total, ierr)
