/* The SVG picture of a vraxsim run: the histogram of the cost above, the
   convergence curve with its tolerance line below. */
#include <math.h>
#include <stdio.h>

#include "report.h"

/* Writes a run as one SVG image with two stacked panels of equal size. svg_write emits the header,
   calls histogram and convergence with the top offset of their panel, then closes the file. Each
   panel fills a Frame with its data range and pixel box, and px and py map data to pixels through
   it, so the frame must be complete before anything is drawn. Later elements paint over earlier
   ones, which fixes the order of output. The constants are pixels; the margins leave a plot area
   of 670 by 210. */
enum { WIDTH = 760, PANEL = 300, LEFT = 70, RIGHT = 20, TOP = 40, BOTTOM = 50 };

/* x1 must differ from x0 and y1 from y0, because px and py divide by the differences. */
typedef struct {
  double x0, x1, y0, y1;    /* data range */
  double left, top, w, h;   /* pixel box */
} Frame;

static double px(const Frame *f, double x) { return f->left + (x - f->x0) / (f->x1 - f->x0) * f->w; }
/* SVG's y grows downwards, so the value is subtracted from the bottom edge: y0 lands at top + h
   and y1 at top. */
static double py(const Frame *f, double y) { return f->top + f->h - (y - f->y0) / (f->y1 - f->y0) * f->h; }

/* The strings go into the markup unescaped, so they must not contain & or <. */
static void axes(FILE *out, const Frame *f, const char *title, const char *x_label,
                 const char *y_label) {
  fprintf(out, "<text x=\"%.1f\" y=\"%.1f\" font-size=\"15\" font-weight=\"bold\">%s</text>\n",
          f->left, f->top - 16, title);
  /* One path draws both axes: down the left edge, then right along the bottom. */
  fprintf(out,
          "<path d=\"M%.1f %.1fV%.1fH%.1f\" fill=\"none\" stroke=\"#333\"/>\n",
          f->left, f->top, f->top + f->h, f->left + f->w);
  fprintf(out, "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%s</text>\n",
          f->left + f->w / 2, f->top + f->h + 38, x_label);
  fprintf(out,
          "<text transform=\"translate(%.1f %.1f) rotate(-90)\" text-anchor=\"middle\">%s</text>\n",
          f->left - 52, f->top + f->h / 2, y_label);
}

/* The smallest of 1, 2, 2.5 and 5 times a power of ten that is at least
   `value` / TICKS, times TICKS: a round top for an axis. */
enum { TICKS = 4 };
/* For 437, steps of 100 reach only 400, so steps of 200 are taken and the top is 800. */
static double round_top(double value) {
  static const double steps[] = {1.0, 2.0, 2.5, 5.0};
  double scale = 1e-6;
  int k;
  /* Zero, negative and NaN values get a top of 1, which keeps the axis range non-empty. */
  if (!(value > 0.0)) return 1.0;
  for (;;) {
    for (k = 0; k < 4; ++k) {
      if (steps[k] * scale * TICKS >= value) return steps[k] * scale * TICKS;
    }
    scale *= 10.0;
  }
}

/* `format` must take exactly one double, and its result is cut to 31 characters. */
static void y_ticks(FILE *out, const Frame *f, const char *format) {
  int i;
  for (i = 0; i <= TICKS; ++i) {
    const double v = f->y0 + (f->y1 - f->y0) * i / TICKS;
    char text[32];
    snprintf(text, sizeof text, format, v);
    /* The 4 pixels lower the text baseline so that the label is roughly centred on its tick value. */
    fprintf(out, "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\">%s</text>\n", f->left - 6,
            py(f, v) + 4, text);
  }
}

static void histogram(FILE *out, const Results *r, double top) {
  const double width = ((double)r->hist_high - r->hist_low) / (r->classes - 2);
  /* Starting at 1 keeps the scale valid even if the classes are empty. */
  double largest = 1.0;
  Frame f;
  int i;
  for (i = 0; i < r->classes; ++i) {
    if ((double)r->tally[i] > largest) largest = (double)r->tally[i];
  }
  /* The open classes are drawn one class width wide, although their ranges have no end: limits 400
     and 660 with width 20 give an axis from 380 to 680 and 15 bars. */
  f.x0 = r->hist_low - width;
  f.x1 = r->hist_high + width;
  f.y0 = 0.0;
  f.y1 = round_top(largest);
  f.left = LEFT;
  f.top = top + TOP;
  f.w = WIDTH - LEFT - RIGHT;
  f.h = PANEL - TOP - BOTTOM;
  for (i = 0; i < r->classes; ++i) {
    const double a = f.x0 + i * width;
    const int open = i == 0 || i == r->classes - 1;
    /* A rect is placed by its top left corner, so y is the pixel of the tally and the height
       reaches down to the pixel of zero. */
    fprintf(out,
            "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"%s\" "
            "stroke=\"#fff\"/>\n",
            px(&f, a), py(&f, (double)r->tally[i]), px(&f, a + width) - px(&f, a),
            py(&f, 0.0) - py(&f, (double)r->tally[i]), open ? "#9fb7d6" : "#3f6fae");
  }
  /* Labels every second class limit, starting at hist_low; with 13 inner classes the upper limit
     itself stays unlabelled. */
  for (i = 0; i <= r->classes - 2; i += 2) {
    const double v = r->hist_low + i * width;
    fprintf(out, "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%g</text>\n", px(&f, v),
            f.top + f.h + 18, v);
  }
  y_ticks(out, &f, "%.0f");
  axes(out, &f, "Project cost: histogram (open-ended classes lighter)", "cost (thousands)",
       "iterations");
}

static void convergence(FILE *out, const RunInfo *run, const Sample *s, const Results *r,
                        double top) {
  const int from = converged_from(r, run->tolerance);
  /* Starting from the tolerance keeps its dashed line inside the panel even when the changes are
     smaller. With tolerance 0.02 and a largest change of 0.05 the top is 0.08. */
  double largest = run->tolerance;
  Frame f;
  int i;
  for (i = 0; i < r->checkpoints; ++i) {
    if (r->change[i] > largest) largest = r->change[i];
  }
  f.x0 = 0.0;
  f.x1 = s->iterations;
  f.y0 = 0.0;
  f.y1 = round_top(largest);
  f.left = LEFT;
  f.top = top + TOP;
  f.w = WIDTH - LEFT - RIGHT;
  f.h = PANEL - TOP - BOTTOM;
  fprintf(out,
          "<path d=\"M%.1f %.1fH%.1f\" stroke=\"#c33\" stroke-dasharray=\"6 4\"/>\n"
          "<text x=\"%.1f\" y=\"%.1f\" fill=\"#c33\">tolerance %g</text>\n",
          px(&f, 0.0), py(&f, run->tolerance), px(&f, f.x1), px(&f, 0.0) + 6,
          py(&f, run->tolerance) - 5, (double)run->tolerance);
  fprintf(out, "<polyline fill=\"none\" stroke=\"#3f6fae\" stroke-width=\"2\" points=\"");
  for (i = 0; i < r->checkpoints; ++i) {
    fprintf(out, "%s%.1f,%.1f", i ? " " : "", px(&f, r->checkpoint_at[i]), py(&f, r->change[i]));
  }
  fprintf(out, "\"/>\n");
  for (i = 0; i < r->checkpoints; ++i) {
    fprintf(out, "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"2.5\" fill=\"#3f6fae\"/>\n",
            px(&f, r->checkpoint_at[i]), py(&f, r->change[i]));
  }
  /* Rings the checkpoint the text report names, over its small dot; from is -1 when the last
     change is not below the tolerance, and no mark is drawn. */
  if (from >= 0) {
    fprintf(out, "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"5\" fill=\"#c33\"/>\n",
            px(&f, r->checkpoint_at[from]), py(&f, r->change[from]));
  }
  for (i = 0; i <= 4; ++i) {
    const double v = f.x1 * i / 4;
    fprintf(out, "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%.0f</text>\n", px(&f, v),
            f.top + f.h + 18, v);
  }
  y_ticks(out, &f, "%.3f");
  axes(out, &f, "Convergence of the cost", "iterations",
       "change (standard deviations)");
}

/* The tornado chart: each input's standardised rank regression coefficient
   as a horizontal bar from 0, the largest magnitude at the top. */
static void tornado(FILE *out, const KeyedResults *extra, double top) {
  enum { NAME_WIDTH = 170 };
  int order[INPUT_COUNT], i, k;
  Frame f;
  double row;
  for (i = 0; i < INPUT_COUNT; ++i) order[i] = i;
  for (i = 1; i < INPUT_COUNT; ++i) { /* insertion sort, by decreasing magnitude */
    const int j = order[i];
    const double size = fabs(extra->sensitivity[4 * j + 1]);
    for (k = i; k > 0 && fabs(extra->sensitivity[4 * order[k - 1] + 1]) < size; --k) {
      order[k] = order[k - 1];
    }
    order[k] = j;
  }
  f.x0 = -1.0;
  f.x1 = 1.0;
  f.y0 = 0.0;
  f.y1 = INPUT_COUNT;
  f.left = LEFT + NAME_WIDTH;
  f.top = top + TOP;
  f.w = WIDTH - LEFT - NAME_WIDTH - RIGHT;
  f.h = PANEL - TOP - BOTTOM;
  row = f.h / INPUT_COUNT;
  for (i = 0; i < INPUT_COUNT; ++i) {
    const double v = extra->sensitivity[4 * order[i] + 1];
    const double y = f.top + i * row;
    const double a = px(&f, v < 0.0 ? v : 0.0), b = px(&f, v < 0.0 ? 0.0 : v);
    fprintf(out,
            "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"%s\"/>\n",
            a, y + 0.15 * row, b - a, 0.7 * row, v < 0.0 ? "#c33" : "#3f6fae");
    fprintf(out, "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\">%s</text>\n", f.left - 6,
            y + 0.5 * row + 4, study_inputs[order[i]].name);
    fprintf(out, "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"%s\">%+.3f</text>\n",
            v < 0.0 ? a - 4 : b + 4, y + 0.5 * row + 4, v < 0.0 ? "end" : "start", v);
  }
  fprintf(out, "<path d=\"M%.1f %.1fV%.1f\" stroke=\"#333\"/>\n", px(&f, 0.0), f.top,
          f.top + f.h);
  for (i = 0; i <= 4; ++i) {
    const double v = -1.0 + 0.5 * i;
    fprintf(out, "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%g</text>\n", px(&f, v),
            f.top + f.h + 18, v);
  }
  fprintf(out, "<text x=\"%.1f\" y=\"%.1f\" font-size=\"15\" font-weight=\"bold\">%s</text>\n",
          (double)LEFT, f.top - 16, "Sensitivity of the cost: tornado chart");
  fprintf(out, "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%s</text>\n",
          f.left + f.w / 2, f.top + f.h + 38, "standardised rank regression coefficient");
}

int svg_write(FILE *out, const RunInfo *run, const Sample *sample, const Results *results) {
  const int lhs = run->plan != NULL && run->plan->sampling == SAMPLING_LHS;
  const int panels = 2 + (run->plan != NULL) - lhs;
  int ok;
  fprintf(out,
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
          "font-family=\"sans-serif\" font-size=\"12\">\n"
          "<rect width=\"100%%\" height=\"100%%\" fill=\"#fff\"/>\n"
          "<text x=\"%d\" y=\"20\" font-size=\"13\">vraxsim, %d iterations, seed %ld</text>\n",
          WIDTH, panels * PANEL + 20, LEFT, (int)sample->iterations, (long)run->seed);
  histogram(out, results, 20.0);
  if (!lhs) convergence(out, run, sample, results, 20.0 + PANEL);
  if (run->plan != NULL) tornado(out, run->extra, 20.0 + (panels - 1) * PANEL);
  fprintf(out, "</svg>\n");
  ok = !ferror(out);
  if (fclose(out) != 0) ok = 0;
  return ok;
}
