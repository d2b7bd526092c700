Attribute VB_Name = "VRAXDLL"
' VRAXDLL: declarations of the sixteen exports of VRAXDLL.dll for VBA.
' Import this module into a project (File > Import File in the VBA editor).
'
' Office 2010 and later (VBA7) use the PtrSafe declarations: 64-bit Office
' loads the 64-bit VRAXDLL.dll, 32-bit Office the 32-bit one, so put the
' DLL of the same width as Office where Windows looks for it (a folder on
' the PATH, or the current folder), or write its full path in the Lib
' strings.  Older 32-bit Office uses the plain declarations.  No argument
' is pointer-sized, so the two widths share one set of declarations.
'
' Every argument is passed by reference: Single is the library's REAL,
' Long its INTEGER and Integer its 16-bit counts.  Pass an array by its
' first element, as VRAXSTAT n, nvar, x(1, 1), ldx, stat(1, 1); VBA arrays,
' like the library's, are stored column by column, and outputs must have
' room for the stated number of elements (stat: 15 rows per variable).
'
' A bad argument is not returned as an error: the library writes a report
' and ends the host process, Office included, without saving anything.
' Check the arguments before each call (docs/reference.md lists what ends
' the process), and never call the library from two places at once.
'
' Example:
'     Dim seed As Long, low As Single, high As Single, u As Single
'     seed = 12345: low = 0: high = 1
'     VRAXSETSEED seed
'     u = VRAXUNIFORM(low, high)
Option Explicit

#If VBA7 Then
Public Declare PtrSafe Function VRAXBETA Lib "VRAXDLL.dll" (ByRef PIN As Single, _
        ByRef QIN As Single) As Single
Public Declare PtrSafe Function VRAXCNVERR Lib "VRAXDLL.dll" (ByRef M As Integer, _
        ByRef N As Integer, ByRef X As Single) As Single
Public Declare PtrSafe Function VRAXCRNORMAL Lib "VRAXDLL.dll" (ByRef XMEAN1 As Single, _
        ByRef SD1 As Single, ByRef XMEAN2 As Single, ByRef SD2 As Single, _
        ByRef CORR As Single, ByRef Z1 As Single, ByRef Z2 As Single) As Long
Public Declare PtrSafe Function VRAXGEOMETRIC Lib "VRAXDLL.dll" (ByRef P As Single) As Long
Public Declare PtrSafe Function VRAXGETSEED Lib "VRAXDLL.dll" () As Long
Public Declare PtrSafe Sub VRAXHIST Lib "VRAXDLL.dll" (ByRef NOBS As Integer, _
        ByRef X As Single, ByRef XLO As Single, ByRef XHI As Single, ByRef K As Integer, _
        ByRef DIV As Single, ByRef TALLY As Single)
Public Declare PtrSafe Function VRAXLOGNORMAL Lib "VRAXDLL.dll" (ByRef XMEAN As Single, _
        ByRef SD As Single) As Single
Public Declare PtrSafe Function VRAXNORMAL Lib "VRAXDLL.dll" (ByRef XMEAN As Single, _
        ByRef SD As Single) As Single
Public Declare PtrSafe Sub VRAXQTIL Lib "VRAXDLL.dll" (ByRef NOBS As Integer, _
        ByRef X As Single, ByRef NQPROP As Integer, ByRef QPROP As Single, ByRef Q As Single)
Public Declare PtrSafe Sub VRAXSETSEED Lib "VRAXDLL.dll" (ByRef ISEED As Long)
Public Declare PtrSafe Sub VRAXSORT Lib "VRAXDLL.dll" (ByRef N As Integer, _
        ByRef RA As Single, ByRef RB As Single, ByRef IPERM As Integer)
Public Declare PtrSafe Function VRAXSPEAR Lib "VRAXDLL.dll" (ByRef N As Integer, _
        ByRef X As Single, ByRef Y As Single) As Single
Public Declare PtrSafe Sub VRAXSTAT Lib "VRAXDLL.dll" (ByRef NROW As Integer, _
        ByRef NVAR As Integer, ByRef X As Single, ByRef LDX As Integer, ByRef STAT As Single)
Public Declare PtrSafe Function VRAXTRIANG Lib "VRAXDLL.dll" (ByRef A As Single, _
        ByRef C As Single, ByRef B As Single) As Single
Public Declare PtrSafe Function VRAXUNIFORM Lib "VRAXDLL.dll" (ByRef A As Single, _
        ByRef B As Single) As Single
Public Declare PtrSafe Function VRAXYESNO Lib "VRAXDLL.dll" (ByRef P As Single) As Long
#Else
Public Declare Function VRAXBETA Lib "VRAXDLL.dll" (ByRef PIN As Single, _
        ByRef QIN As Single) As Single
Public Declare Function VRAXCNVERR Lib "VRAXDLL.dll" (ByRef M As Integer, ByRef N As Integer, _
        ByRef X As Single) As Single
Public Declare Function VRAXCRNORMAL Lib "VRAXDLL.dll" (ByRef XMEAN1 As Single, _
        ByRef SD1 As Single, ByRef XMEAN2 As Single, ByRef SD2 As Single, _
        ByRef CORR As Single, ByRef Z1 As Single, ByRef Z2 As Single) As Long
Public Declare Function VRAXGEOMETRIC Lib "VRAXDLL.dll" (ByRef P As Single) As Long
Public Declare Function VRAXGETSEED Lib "VRAXDLL.dll" () As Long
Public Declare Sub VRAXHIST Lib "VRAXDLL.dll" (ByRef NOBS As Integer, ByRef X As Single, _
        ByRef XLO As Single, ByRef XHI As Single, ByRef K As Integer, ByRef DIV As Single, _
        ByRef TALLY As Single)
Public Declare Function VRAXLOGNORMAL Lib "VRAXDLL.dll" (ByRef XMEAN As Single, _
        ByRef SD As Single) As Single
Public Declare Function VRAXNORMAL Lib "VRAXDLL.dll" (ByRef XMEAN As Single, _
        ByRef SD As Single) As Single
Public Declare Sub VRAXQTIL Lib "VRAXDLL.dll" (ByRef NOBS As Integer, ByRef X As Single, _
        ByRef NQPROP As Integer, ByRef QPROP As Single, ByRef Q As Single)
Public Declare Sub VRAXSETSEED Lib "VRAXDLL.dll" (ByRef ISEED As Long)
Public Declare Sub VRAXSORT Lib "VRAXDLL.dll" (ByRef N As Integer, ByRef RA As Single, _
        ByRef RB As Single, ByRef IPERM As Integer)
Public Declare Function VRAXSPEAR Lib "VRAXDLL.dll" (ByRef N As Integer, ByRef X As Single, _
        ByRef Y As Single) As Single
Public Declare Sub VRAXSTAT Lib "VRAXDLL.dll" (ByRef NROW As Integer, ByRef NVAR As Integer, _
        ByRef X As Single, ByRef LDX As Integer, ByRef STAT As Single)
Public Declare Function VRAXTRIANG Lib "VRAXDLL.dll" (ByRef A As Single, ByRef C As Single, _
        ByRef B As Single) As Single
Public Declare Function VRAXUNIFORM Lib "VRAXDLL.dll" (ByRef A As Single, _
        ByRef B As Single) As Single
Public Declare Function VRAXYESNO Lib "VRAXDLL.dll" (ByRef P As Single) As Long
#End If
