"""The checks of check_export_list.py find the faults they exist for: each
case breaks one copy of the real files in one way, and the check must name
the fault; the real files must pass."""
import pathlib
import unittest

import check_export_list as check

ROOT = pathlib.Path(__file__).resolve().parents[2]
FILES = {
    "table": ROOT / "exports.txt",
    "vraxdll.h": ROOT / "include" / "vraxdll.h",
    "vrax.h": ROOT / "include" / "vrax.h",
    "binding": ROOT / "python" / "vraxdll" / "_library.py",
    "bas": ROOT / "include" / "VRAXDLL.bas",
}


def run(check_name, texts):
    if check_name == "headers":
        return check.check_headers(texts["table"], {"vraxdll.h": texts["vraxdll.h"], "vrax.h": texts["vrax.h"]})
    if check_name == "python":
        return check.check_python(texts["table"], texts["vraxdll.h"], texts["binding"], texts["vrax.h"])
    return check.check_vba(texts["table"], texts["vraxdll.h"], texts["bas"])


# case name, check, file, text replaced, replacement, words the report must hold
CASES = [
    ("header export missing from the table", "headers", "table",
     "16  VRAXYESNO                  4  vraxdll.h  exported\n", "", "VRAXYESNO"),
    ("table line missing from its header", "headers", "vrax.h",
     "VRAX_API int32_t VRAX_CALL vrax_stream_jump(vrax_stream *s, int64_t k);", "", "vrax_stream_jump"),
    ("argument dropped in the header", "headers", "vraxdll.h",
     "VRAXBETA(const float *PIN, const float *QIN)", "VRAXBETA(const float *PIN)", "VRAXBETA takes 4 bytes"),
    ("64-bit argument counted as 4 bytes", "headers", "table",
     "20  vrax_stream_from_key      12", "20  vrax_stream_from_key       8", "vrax_stream_from_key takes 12 bytes"),
    ("export listed under the wrong header", "headers", "table",
     "17  vrax_version               0  vrax.h ", "17  vrax_version               0  vraxdll.h ", "vrax_version"),
    ("prototype with a 16-bit count as 32-bit", "python", "binding",
     '"VRAXCNVERR": (_f, [_short_p, _short_p, _float_p])', '"VRAXCNVERR": (_f, [_int_p, _short_p, _float_p])',
     "VRAXCNVERR: the binding passes"),
    ("prototype with the wrong result", "python", "binding",
     '"VRAXYESNO": (_i, [_float_p])', '"VRAXYESNO": (_f, [_float_p])', "VRAXYESNO: the binding's result"),
    ("modern prototype with a 32-bit count", "python", "binding",
     '"vrax_normal": (_i32, [_stream, _i64, _f, _f, _p])', '"vrax_normal": (_i32, [_stream, _i32, _f, _f, _p])',
     "vrax_normal: the binding passes"),
    ("modern prototype with a double for a float", "python", "binding",
     '"vrax_histogram": (_i32, [_i64, _p, _i32, _f, _f, _p])', '"vrax_histogram": (_i32, [_i64, _p, _i32, _d, _d, _p])',
     "vrax_histogram: the binding passes"),
    ("prototype missing", "python", "binding",
     '    "VRAXSORT": (None, [_short_p, _float_p, _float_p, _short_p]),\n', "", "no prototype for VRAXSORT"),
    ("VBA arguments swapped", "vba", "bas",
     "VRAXTRIANG Lib \"VRAXDLL.dll\" (ByRef A As Single, _\r\n        ByRef C As Single, ByRef B As Single)",
     "VRAXTRIANG Lib \"VRAXDLL.dll\" (ByRef A As Single, _\r\n        ByRef B As Single, ByRef C As Single)",
     "VRAXTRIANG takes"),
    ("VBA count as Long", "vba", "bas",
     "PtrSafe Sub VRAXSORT Lib \"VRAXDLL.dll\" (ByRef N As Integer",
     "PtrSafe Sub VRAXSORT Lib \"VRAXDLL.dll\" (ByRef N As Long",
     "VRAXSORT takes"),
    ("VBA argument by value", "vba", "bas",
     "(ByRef P As Single) As Long\r\nPublic Declare Function VRAXGETSEED",
     "(ByVal P As Single) As Long\r\nPublic Declare Function VRAXGETSEED", "is not 'ByRef"),
    ("VBA function declared as a Sub", "vba", "bas",
     "PtrSafe Function VRAXGETSEED Lib \"VRAXDLL.dll\" () As Long", "PtrSafe Sub VRAXGETSEED Lib \"VRAXDLL.dll\" ()",
     "VRAXGETSEED returns"),
    ("VBA7 declaration without PtrSafe", "vba", "bas",
     "Public Declare PtrSafe Function VRAXBETA", "Public Declare Function VRAXBETA", "VRAXBETA must be PtrSafe"),
]


class ExportListChecks(unittest.TestCase):
    def setUp(self):
        self.texts = {key: path.read_text() if key != "bas" else path.read_bytes().decode()
                      for key, path in FILES.items()}

    def test_real_files_agree(self):
        for check_name in ("headers", "python", "vba"):
            with self.subTest(check=check_name):
                self.assertEqual(run(check_name, self.texts), [])

    def test_each_fault_is_reported(self):
        for name, check_name, key, old, new, words in CASES:
            with self.subTest(case=name):
                texts = dict(self.texts)
                self.assertEqual(texts[key].count(old), 1, "the case no longer matches the file")
                texts[key] = texts[key].replace(old, new)
                problems = run(check_name, texts)
                self.assertTrue(any(words in p for p in problems), f"{words!r} not in {problems}")


if __name__ == "__main__":
    unittest.main()
