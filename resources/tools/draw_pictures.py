#!/usr/bin/python3
"""Draws every picture and icon of the program into resources/pictures/.

Run with Debian's python3 and python3-pil; Chinese words use fonts-wqy-microhei. The output is the same,
byte for byte, on every run: nothing depends on time, randomness or the order of a hash.

Shapes are drawn at a multiple of the final size and reduced with an area filter, which gives smooth
edges; words are rendered at their final size so that the font's own hinting keeps them crisp.
"""

import io
import math
import os
import struct

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "pictures"))
CJK_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"

WHITE = (255, 255, 255)

# Main window colours.
FRAME_OUTER = (85, 127, 170)
FRAME_LINES = [(128, 164, 202), (168, 196, 226), (204, 220, 240)]
TITLE_CREAM = (255, 251, 240)
TITLE_LINE_GREEN = (192, 220, 192)
BOTTOM_STRIP = (212, 223, 255)

# Picture buttons.
BUTTON_TEXT = (40, 66, 112)
BUTTON_BORDER = (126, 170, 214)
BUTTON_HOVER_FACE = (214, 232, 250)
BUTTON_PRESSED_FACE = (186, 212, 240)
BUTTON_DISABLED = (160, 160, 160)

# Title-strip buttons.
TITLE_GLYPH = (30, 48, 96)
TITLE_BUTTON_EDGE = (150, 174, 204)


# ---------------------------------------------------------------------------------------------------
# Drawing helpers


class Layer:
    """A transparent RGBA surface drawn at `scale` times the final size; coordinates are final pixels."""

    def __init__(self, width, height, scale):
        self.scale = scale
        self.image = Image.new("RGBA", (width * scale, height * scale), (0, 0, 0, 0))
        self.draw = ImageDraw.Draw(self.image)

    def _box(self, box):
        s = self.scale
        return [round(v * s) for v in box]

    def ellipse(self, cx, cy, r, fill):
        self.draw.ellipse(self._box((cx - r, cy - r, cx + r, cy + r)), fill=fill)

    def polygon(self, points, fill):
        s = self.scale
        self.draw.polygon([(x * s, y * s) for x, y in points], fill=fill)

    def rect(self, box, fill):
        """Fills left <= x < right, top <= y < bottom."""
        s = self.scale
        corners = [round(box[0] * s), round(box[1] * s), round(box[2] * s) - 1, round(box[3] * s) - 1]
        self.draw.rectangle(corners, fill=fill)

    def rounded_rect(self, box, radius, fill):
        s = self.scale
        self.draw.rounded_rectangle(
            [round(box[0] * s), round(box[1] * s), round(box[2] * s) - 1, round(box[3] * s) - 1],
            radius=round(radius * s), fill=fill)

    def line(self, x1, y1, x2, y2, width, fill, round_caps=True):
        """A stroke from (x1, y1) to (x2, y2) of the given width, as a polygon, with round ends."""
        dx, dy = x2 - x1, y2 - y1
        length = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / length * width / 2, dx / length * width / 2
        self.polygon([(x1 + nx, y1 + ny), (x2 + nx, y2 + ny), (x2 - nx, y2 - ny), (x1 - nx, y1 - ny)], fill)
        if round_caps:
            self.ellipse(x1, y1, width / 2, fill)
            self.ellipse(x2, y2, width / 2, fill)

    def arc_band(self, cx, cy, radius, width, start, end, fill, steps=96):
        """A band of the given width along a circle, from angle `start` to `end` (degrees, clockwise
        from the 3 o'clock direction, as on the screen)."""
        outer, inner = [], []
        for i in range(steps + 1):
            a = math.radians(start + (end - start) * i / steps)
            outer.append((cx + math.cos(a) * (radius + width / 2), cy + math.sin(a) * (radius + width / 2)))
            inner.append((cx + math.cos(a) * (radius - width / 2), cy + math.sin(a) * (radius - width / 2)))
        self.polygon(outer + inner[::-1], fill)

    def reduce(self, width, height):
        return self.image.resize((width, height), Image.Resampling.BOX)


def stack(*layers):
    """Composites RGBA images, the first at the bottom."""
    result = layers[0].copy()
    for layer in layers[1:]:
        result = Image.alpha_composite(result, layer)
    return result


def flatten(rgba, background):
    base = Image.new("RGBA", rgba.size, background + (255,))
    return Image.alpha_composite(base, rgba).convert("RGB")


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def vertical_gradient(width, height, top, bottom):
    image = Image.new("RGB", (width, height))
    for y in range(height):
        t = y / (height - 1) if height > 1 else 0
        ImageDraw.Draw(image).line([(0, y), (width - 1, y)], fill=mix(top, bottom, t))
    return image


# ---------------------------------------------------------------------------------------------------
# File writers


def save_gif(image, name):
    """Saves an RGB picture as GIF: with an exact palette when it has at most 256 colours, otherwise
    reduced to 256 without dithering."""
    colours = image.getcolors(256)
    if colours is None:
        image = image.quantize(colors=256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
        image = image.convert("RGB")
        colours = image.getcolors(256)
    palette = sorted(c for _, c in colours)
    index = {c: i for i, c in enumerate(palette)}
    indexed = Image.new("P", image.size)
    indexed.putdata([index[p] for p in image.getdata()])
    flat = [v for c in palette for v in c]
    indexed.putpalette(flat + [0] * (768 - len(flat)))
    indexed.save(os.path.join(OUT, name), format="GIF", optimize=False)


def bmp_bytes(image):
    """A 24-bit (RGB) or 32-bit (RGBA, alpha in bit fields) bottom-up BMP file."""
    width, height = image.size
    if image.mode == "RGB":
        stride = (width * 3 + 3) & ~3
        rows = []
        for y in range(height - 1, -1, -1):
            row = bytearray()
            for x in range(width):
                r, g, b = image.getpixel((x, y))
                row += bytes((b, g, r))
            row += bytes(stride - len(row))
            rows.append(bytes(row))
        header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, stride * height, 2835, 2835, 0, 0)
    else:
        rows = []
        for y in range(height - 1, -1, -1):
            row = bytearray()
            for x in range(width):
                r, g, b, a = image.getpixel((x, y))
                row += bytes((b, g, r, a))
            rows.append(bytes(row))
        stride = width * 4
        # BITMAPV4HEADER, BI_BITFIELDS with an alpha mask, sRGB colour space.
        header = struct.pack("<IiiHHIIiiII", 108, width, height, 1, 32, 3, stride * height, 2835, 2835, 0, 0)
        header += struct.pack("<IIII", 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
        header += struct.pack("<I", 0x73524742) + bytes(36 + 12)
    pixels = b"".join(rows)
    offset = 14 + len(header)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + header + pixels


def save_bmp(image, name):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(bmp_bytes(image))


def save_jpeg(image, name):
    image.save(os.path.join(OUT, name), format="JPEG", quality=95, subsampling=0, optimize=False)


# ---------------------------------------------------------------------------------------------------
# Picture 1: the main window's background


def main_background():
    w, h = 280, 366
    img = Image.new("RGB", (w, h), WHITE)
    d = ImageDraw.Draw(img)
    # Title strip from the top edge down to row 27, the green line under it, the blue strip at the foot.
    d.rectangle([0, 0, w - 1, 27], fill=TITLE_CREAM)
    d.line([(0, 28), (w - 1, 28)], fill=TITLE_LINE_GREEN)
    d.rectangle([0, h - 9, w - 1, h - 5], fill=BOTTOM_STRIP)
    # The frame: a dark steel-blue outer line, then three lighter lines inside it.
    for i, colour in enumerate([FRAME_OUTER] + FRAME_LINES):
        d.rectangle([i, i, w - 1 - i, h - 1 - i], outline=colour)
    # The window region rounds each corner with a 4 x 4 ellipse, which cuts the corner pixel itself;
    # the next pixel in softens the turn of the outer line.
    for x, y, dx, dy in ((0, 0, 1, 1), (w - 1, 0, -1, 1), (0, h - 1, 1, -1), (w - 1, h - 1, -1, -1)):
        img.putpixel((x, y), WHITE)
        img.putpixel((x + dx, y + dy), mix(FRAME_OUTER, FRAME_LINES[0], 0.5))
    return img


# ---------------------------------------------------------------------------------------------------
# Picture 2: the clock dial of the drawing panel (the program draws the hands from the centre 40, 40)


def clock_dial():
    size, s = 80, 8
    c = 40.0
    ring = Layer(size, size, s)
    # Pale light-blue ring with a soft inner shade, then the white-grey face.
    ring.ellipse(c, c, 39.6, (138, 180, 216, 255))
    ring.ellipse(c, c, 38.7, (190, 218, 240, 255))
    ring.ellipse(c, c, 36.6, (164, 198, 228, 255))
    face = Layer(size, size, s)
    steps = 24
    for i in range(steps):
        # A gentle radial shade: white at the centre, pale grey towards the ring.
        t = i / (steps - 1)
        r = 36.0 - t * 34.0
        face.ellipse(c, c, r, mix((232, 236, 241), (252, 252, 253), t) + (255,))
    marks = Layer(size, size, s)
    for hour in range(12):
        a = math.radians(hour * 30 - 90)
        inner = 31.5 if hour % 3 else 30.8
        width = 1.1 if hour % 3 else 1.7
        colour = (150, 156, 166, 255) if hour % 3 else (118, 126, 140, 255)
        marks.line(c + math.cos(a) * inner, c + math.sin(a) * inner,
                   c + math.cos(a) * 34.6, c + math.sin(a) * 34.6, width, colour, round_caps=False)
    marks.ellipse(c, c, 1.6, (120, 130, 145, 255))
    img = flatten(stack(ring.reduce(size, size), face.reduce(size, size), marks.reduce(size, size)), WHITE)

    # Numerals at their final size, centred on their positions just inside the marks.
    draw = ImageDraw.Draw(img)
    font = ImageFont.truetype(CJK_FONT, 12)
    numeral = (52, 124, 190)
    for text, (x, y) in (("12", (40, 14.5)), ("3", (65.5, 40)), ("6", (40, 65.5)), ("9", (14.5, 40))):
        draw.text((x, y), text, font=font, fill=numeral, anchor="mm")
    return img


# ---------------------------------------------------------------------------------------------------
# The clock drawn in the icons: round face in a blue ring, hands, and a green arrow around it


def clock_layers(size, s, geometry, palette):
    """Draws a clock at the final size `size`; geometry gives centre, radii and hand widths in pixels."""
    g = geometry
    cx, cy = g["cx"], g["cy"]
    base = Layer(size, size, s)
    base.ellipse(cx, cy, g["ring"], palette["ring_dark"])
    base.ellipse(cx, cy, g["ring"] - g["ring_width"] * 0.35, palette["ring"])
    base.ellipse(cx, cy, g["ring"] - g["ring_width"], palette["face"])
    if g.get("ticks"):
        for hour in range(12):
            a = math.radians(hour * 30 - 90)
            r1 = g["ring"] - g["ring_width"] - g["ticks"]
            r2 = g["ring"] - g["ring_width"] - 0.2
            base.line(cx + math.cos(a) * r1, cy + math.sin(a) * r1, cx + math.cos(a) * r2,
                      cy + math.sin(a) * r2, g["tick_width"], palette["tick"], round_caps=False)
    hands = Layer(size, size, s)
    # Ten past ten: hour hand towards 10, minute hand towards 2, second hand towards 7.
    for angle, length, width, colour in ((-150, g["hour"], g["hour_width"], palette["hand"]),
                                         (-30, g["minute"], g["minute_width"], palette["hand"]),
                                         (120, g["second"], g["second_width"], palette["second"])):
        a = math.radians(angle)
        hands.line(cx, cy, cx + math.cos(a) * length, cy + math.sin(a) * length, width, colour)
    hands.ellipse(cx, cy, g["hub"], palette["hand"])
    return base, hands


def arrow_layer(size, s, geometry, colour, edge):
    """The green circular arrow around the upper left of the clock, turning clockwise; with an
    `arrow_outline` in the geometry it has a darker edge of that width."""
    g = geometry
    layer = Layer(size, size, s)
    cx, cy, r, w = g["cx"], g["cy"], g["arrow_radius"], g["arrow_width"]
    start, end = g["arrow_start"], g["arrow_end"]
    if "arrow_outline" in g:
        layer.arc_band(cx, cy, r, w + g["arrow_outline"] * 2, start, end, edge)
    layer.arc_band(cx, cy, r, w, start, end, colour)
    # The head: a triangle at the end, pointing along the direction of travel.
    a = math.radians(end)
    hx, hy = cx + math.cos(a) * r, cy + math.sin(a) * r
    tx, ty = -math.sin(a), math.cos(a)  # clockwise tangent
    nx, ny = math.cos(a), math.sin(a)
    head, half = g["head_length"], g["head_half"]
    tip = (hx + tx * head, hy + ty * head)
    left = (hx + nx * half - tx * 0.3, hy + ny * half - ty * 0.3)
    right = (hx - nx * half - tx * 0.3, hy - ny * half - ty * 0.3)
    if "arrow_outline" in g:
        o = g["arrow_outline"]
        layer.polygon([(tip[0] + tx * o * 1.6, tip[1] + ty * o * 1.6),
                       (left[0] + nx * o - tx * o, left[1] + ny * o - ty * o),
                       (right[0] - nx * o - tx * o, right[1] - ny * o - ty * o)], edge)
    layer.polygon([tip, left, right], colour)
    return layer


ICON_PALETTE = {
    "ring_dark": (22, 74, 170, 255),
    "ring": (44, 112, 214, 255),
    "face": (255, 255, 255, 255),
    "tick": (90, 100, 120, 255),
    "hand": (0, 0, 0, 255),
    "second": (226, 22, 22, 255),
}
ARROW_GREEN = (30, 160, 50, 255)
ARROW_EDGE = (14, 104, 32, 255)


def icon_geometry(size):
    """Clock geometry per icon size, tuned so that lines fall on whole pixels at the small sizes."""
    table = {
        # At 16 pixels only the arrow is drawn from these numbers (see SMALL_CLOCK).
        16: dict(cx=9.5, cy=9.5, arrow_radius=7.6, arrow_width=1.6, arrow_start=150, arrow_end=262,
                 head_length=2.8, head_half=2.4),
        24: dict(cx=12.8, cy=12.8, ring=10.2, ring_width=2.4, hour=4.0, minute=6.0, second=6.4,
                 hour_width=1.8, minute_width=1.4, second_width=1.0, hub=1.2,
                 arrow_radius=10.9, arrow_width=2.1, arrow_start=140, arrow_end=272,
                 head_length=3.6, head_half=3.0, arrow_outline=0.6),
        32: dict(cx=17.0, cy=17.0, ring=13.6, ring_width=3.0, hour=5.4, minute=8.2, second=8.8,
                 hour_width=2.2, minute_width=1.7, second_width=1.1, hub=1.5, ticks=1.6, tick_width=1.1,
                 arrow_radius=14.4, arrow_width=2.8, arrow_start=140, arrow_end=272,
                 head_length=4.8, head_half=4.0, arrow_outline=0.8),
        48: dict(cx=25.5, cy=25.5, ring=20.4, ring_width=4.2, hour=8.0, minute=12.2, second=13.2,
                 hour_width=3.0, minute_width=2.3, second_width=1.4, hub=2.2, ticks=2.4, tick_width=1.5,
                 arrow_radius=21.6, arrow_width=4.0, arrow_start=138, arrow_end=272,
                 head_length=7.0, head_half=5.8, arrow_outline=1.1),
    }
    return table[size]


# The 16-pixel clock, set pixel by pixel so that the ring is even and the hands are crisp: dark ring
# edge (D), ring (B), white face (W), black hands and hub (K), red second hand (R).
SMALL_CLOCK = """
.......DDDDD....
.....DDBBBBBDD..
....DBBWWKWWBBD.
....DBWWWKWWWBD.
...DBWWKWKWWWWBD
...DBWWWKKWWWWBD
...DBWWWWKWWWWBD
...DBWWWWWRWWWBD
...DBWWWWWWRWWBD
....DBWWWWWWRBD.
....DBBWWWWWBBD.
.....DDBBBBBDD..
.......DDDDD....
"""


def small_clock():
    colours = {"D": ICON_PALETTE["ring_dark"], "B": ICON_PALETTE["ring"], "W": ICON_PALETTE["face"],
               "K": ICON_PALETTE["hand"], "R": ICON_PALETTE["second"]}
    image = Image.new("RGBA", (16, 16), (0, 0, 0, 0))
    for y, row in enumerate(SMALL_CLOCK.strip().split("\n"), start=3):
        for x, ch in enumerate(row):
            if ch in colours:
                image.putpixel((x, y), colours[ch])
    return image


def program_icon_image(size):
    s = 16
    g = icon_geometry(size)
    arrow = arrow_layer(size, s, g, ARROW_GREEN, ARROW_EDGE).reduce(size, size)
    if size == 16:
        # Too small for a whole head: the ring covers its inner half, which leaves a clear barb.
        return stack(arrow, small_clock())
    base, hands = clock_layers(size, s, g, ICON_PALETTE)
    return stack(base.reduce(size, size), arrow, hands.reduce(size, size))


# ---------------------------------------------------------------------------------------------------
# Icon files


# The 16 colours of the 4-bit images: black first (it is also the colour under the transparent mask).
ICON_COLOURS_16 = [
    (0, 0, 0), (255, 255, 255), (128, 128, 128), (192, 192, 192),
    (22, 74, 170), (44, 112, 214), (120, 164, 230), (196, 214, 244),
    (20, 110, 36), (30, 160, 50), (130, 200, 140), (226, 22, 22),
    (240, 150, 150), (64, 64, 64), (90, 100, 120), (224, 226, 232),
]


def split_alpha(rgba, threshold=110):
    """Opaque colours (straight, not blended with anything) and the transparency mask of an icon."""
    colours, mask = [], []
    for r, g, b, a in rgba.getdata():
        opaque = a >= threshold
        mask.append(0 if opaque else 1)
        colours.append((r, g, b) if opaque else None)
    return colours, mask


def nearest(colour, palette):
    best, best_d = 0, None
    for i, p in enumerate(palette):
        # Weighted distance that follows the eye's sensitivity to green, then red, then blue.
        d = 3 * (colour[0] - p[0]) ** 2 + 4 * (colour[1] - p[1]) ** 2 + 2 * (colour[2] - p[2]) ** 2
        if best_d is None or d < best_d:
            best, best_d = i, d
    return best


def indexed_4bit(rgba):
    colours, mask = split_alpha(rgba)
    indices = [0 if c is None else nearest(c, ICON_COLOURS_16) for c in colours]
    return ICON_COLOURS_16, indices, mask


def indexed_8bit(rgba):
    colours, mask = split_alpha(rgba)
    opaque = [c for c in colours if c is not None]
    sample = Image.new("RGB", (len(opaque), 1))
    sample.putdata(opaque)
    quantized = sample.quantize(colors=255, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    pal = quantized.getpalette()[:3 * 255]
    palette = [(0, 0, 0)] + [tuple(pal[i:i + 3]) for i in range(0, len(pal), 3)]
    palette += [(0, 0, 0)] * (256 - len(palette))
    lookup = {}
    for colour, q in zip(opaque, quantized.getdata()):
        lookup.setdefault(colour, q + 1)
    indices = [0 if c is None else lookup[c] for c in colours]
    return palette, indices, mask


def mask_rows(mask, width, height):
    stride = ((width + 31) // 32) * 4
    out = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray(stride)
        for x in range(width):
            if mask[y * width + x]:
                row[x // 8] |= 0x80 >> (x % 8)
        out += row
    return bytes(out)


def dib_entry(rgba, bits):
    """One icon image as BITMAPINFOHEADER, palette, XOR bitmap and AND mask (rows bottom-up)."""
    width, height = rgba.size
    if bits == 32:
        palette = []
        _, mask = split_alpha(rgba, threshold=1)
        xor = bytearray()
        for y in range(height - 1, -1, -1):
            for x in range(width):
                r, g, b, a = rgba.getpixel((x, y))
                xor += bytes((b, g, r, a)) if a else bytes(4)
    else:
        palette, indices, mask = indexed_4bit(rgba) if bits == 4 else indexed_8bit(rgba)
        stride = ((width * bits + 31) // 32) * 4
        xor = bytearray()
        for y in range(height - 1, -1, -1):
            row = bytearray(stride)
            for x in range(width):
                i = indices[y * width + x]
                if bits == 8:
                    row[x] = i
                else:
                    row[x // 2] |= i << (4 if x % 2 == 0 else 0)
            xor += row
    and_mask = mask_rows(mask, width, height)
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, bits, 0, len(xor) + len(and_mask),
                         0, 0, 0, 0)
    pal = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    return header + pal + bytes(xor) + and_mask


def ico_bytes(entries):
    """entries: (width, height, colour count, bit count, image bytes), in directory order."""
    out = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    directory, data = b"", b""
    for width, height, colours, bits, blob in entries:
        directory += struct.pack("<BBBBHHII", width % 256, height % 256, colours, 0, 1, bits, len(blob),
                                 offset + len(data))
        data += blob
    return out + directory + data


def program_icon():
    images = {size: program_icon_image(size) for size in (16, 24, 32, 48)}
    entries = []
    # 4-bit images first, so that the first 16-pixel image with 16 colours is the 16 x 16 4-bit one.
    for bits in (4, 8, 32):
        for size in (16, 24, 32, 48):
            entries.append((size, size, 16 if bits == 4 else 0, bits, dib_entry(images[size], bits)))
    return ico_bytes(entries)


def update_icon_image(size):
    """The program's clock with a download arrow over its lower right."""
    s = 16 if size <= 48 else 4
    k = size / 48.0
    g = dict(cx=20.5 * k, cy=20.5 * k, ring=18.5 * k, ring_width=4.0 * k, hour=7.2 * k, minute=11.0 * k,
             second=12.0 * k, hour_width=max(2.8 * k, 1.2), minute_width=max(2.1 * k, 1.0),
             second_width=max(1.3 * k, 0.8), hub=max(2.0 * k, 0.9))
    if size >= 24:
        g.update(ticks=2.2 * k, tick_width=max(1.4 * k, 0.8))
    base, hands = clock_layers(size, s, g, ICON_PALETTE)
    arrow = Layer(size, size, s)
    # A downward arrow: a shaft and a head, with a white outline so it stands off the clock.
    # At the small sizes the arrow takes a larger share, so that it still reads as an arrow.
    a = k * (1.2 if size <= 24 else 1.0)
    ax, top, shaft_w, head_w, head_top, tip = size - 13.0 * a, size - 27.0 * a, 8.6 * a, 22.0 * a, \
        size - 17.0 * a, size - 1.5 * a
    o = max(2.0 * k, 1.0)
    outline = (255, 255, 255, 255)
    green_dark, green = (16, 120, 40, 255), (44, 176, 64, 255)
    for grow, colour in ((o, outline), (0.0, green_dark), (-max(1.1 * k, 0.6), green)):
        arrow.rounded_rect((ax - shaft_w / 2 - grow, top - grow, ax + shaft_w / 2 + grow, head_top + 1 * k),
                           max(1.5 * k + grow, 0), colour)
        arrow.polygon([(ax - head_w / 2 - grow * 1.6, head_top - grow * 0.6),
                       (ax + head_w / 2 + grow * 1.6, head_top - grow * 0.6),
                       (ax, tip + grow * 1.4)], colour)
    return stack(base.reduce(size, size), hands.reduce(size, size), arrow.reduce(size, size))


def update_icon():
    entries = []
    big = update_icon_image(256)
    png = io.BytesIO()
    big.save(png, format="PNG", optimize=True)
    entries.append((256, 256, 0, 32, png.getvalue()))
    for size in (48, 32, 24, 16):
        entries.append((size, size, 0, 32, dib_entry(update_icon_image(size), 32)))
    return ico_bytes(entries)


# ---------------------------------------------------------------------------------------------------
# Picture 3: the small clock on the title strip (20 x 20, on white)


def title_clock():
    size, s = 20, 16
    g = dict(cx=10.0, cy=10.0, ring=9.3, ring_width=2.2, hour=3.6, minute=5.4, second=5.8,
             hour_width=1.5, minute_width=1.2, second_width=0.9, hub=1.0)
    palette = dict(ICON_PALETTE, ring_dark=(88, 110, 138, 255), ring=(120, 142, 170, 255),
                   hand=(40, 52, 70, 255), second=(210, 40, 40, 255))
    base, hands = clock_layers(size, s, g, palette)
    arc = Layer(size, size, s)
    arc.arc_band(10.0, 10.0, 8.2, 2.0, 150, 280, (46, 170, 70, 255))
    return flatten(stack(base.reduce(size, size), arc.reduce(size, size), hands.reduce(size, size)), WHITE)


# ---------------------------------------------------------------------------------------------------
# Pictures 4 and 5: the two large picture buttons (94 x 28)


def big_button(words, state):
    w, h = 94, 28
    face = {"normal": (WHITE, WHITE), "hover": ((228, 241, 253), BUTTON_HOVER_FACE),
            "pressed": (BUTTON_PRESSED_FACE, (200, 222, 244)), "disabled": (WHITE, WHITE)}[state]
    border = BUTTON_DISABLED if state == "disabled" else BUTTON_BORDER
    text = (150, 150, 150) if state == "disabled" else BUTTON_TEXT
    s = 8
    shape = Layer(w, h, s)
    shape.rounded_rect((0, 0, w, h), 3, border + (255,))
    inner = Layer(w, h, s)
    inner.rounded_rect((1, 1, w - 1, h - 1), 2.2, (255, 255, 255, 255))
    outline = flatten(shape.reduce(w, h), WHITE)
    mask = inner.reduce(w, h).split()[3]
    outline.paste(vertical_gradient(w, h, face[0], face[1]), (0, 0), mask)
    draw = ImageDraw.Draw(outline)
    font = ImageFont.truetype(CJK_FONT, 15)
    dx = 1 if state == "pressed" else 0
    draw.text((w / 2 + dx, h / 2 + dx), words, font=font, fill=text, anchor="mm")
    return outline


# ---------------------------------------------------------------------------------------------------
# Pictures 6, 7 and 8: the title-strip buttons (17 pixels high, side by side from x 188 to 276)


def title_face(w, h, state, close=False):
    if close and state == "hover":
        top, bottom = (246, 128, 96), (222, 72, 40)
    elif close and state == "pressed":
        top, bottom = (204, 52, 36), (168, 28, 20)
    else:
        top, bottom = {"normal": ((240, 245, 250), (208, 220, 234)),
                       "hover": ((222, 233, 245), (184, 202, 224)),
                       "pressed": ((190, 206, 226), (160, 180, 206))}[state]
    return vertical_gradient(w, h, top, bottom)


def title_button(kind, state):
    w = {"minimise": 26, "settings": 27, "close": 36}[kind]
    h = 17
    img = title_face(w, h, state, kind == "close")
    d = ImageDraw.Draw(img)
    edge = TITLE_BUTTON_EDGE
    if kind == "close" and state != "normal":
        edge = (170, 40, 30)
    # Each button draws its left and bottom edges; the close button, the last, also its right edge.
    d.line([(0, 0), (0, h - 1)], fill=edge)
    d.line([(0, h - 1), (w - 1, h - 1)], fill=edge)
    if kind == "close":
        d.line([(w - 1, 0), (w - 1, h - 1)], fill=edge)
        # Its lower right corner is rounded onto the cream title strip.
        img.putpixel((w - 1, h - 1), TITLE_CREAM)
        img.putpixel((w - 2, h - 1), mix(edge, TITLE_CREAM, 0.5))
        img.putpixel((w - 1, h - 2), mix(edge, TITLE_CREAM, 0.5))
    if kind == "settings":
        img.putpixel((0, h - 1), TITLE_CREAM)
        img.putpixel((1, h - 1), mix(edge, TITLE_CREAM, 0.5))
        img.putpixel((0, h - 2), mix(edge, TITLE_CREAM, 0.5))

    s = 8
    glyph = Layer(w, h, s)
    down = 1 if state == "pressed" else 0
    colour = TITLE_GLYPH + (255,)
    if kind == "close" and state != "normal":
        colour = (255, 255, 255, 255)
    cx = w / 2
    if kind == "minimise":
        glyph.rect((cx - 4.5, 10 + down, cx + 4.5, 12 + down), colour)
    elif kind == "settings":
        glyph.rect((cx - 4.5, 4 + down, cx + 4.5, 5.6 + down), colour)
        glyph.polygon([(cx - 4.5, 7.4 + down), (cx + 4.5, 7.4 + down), (cx, 12.2 + down)], colour)
    else:
        cy = 8 + down * 0.8
        glyph.line(cx - 3.6, cy - 3.6, cx + 3.6, cy + 3.6, 1.7, colour, round_caps=False)
        glyph.line(cx - 3.6, cy + 3.6, cx + 3.6, cy - 3.6, 1.7, colour, round_caps=False)
    g = glyph.reduce(w, h)
    img.paste(g.convert("RGB"), (0, 0), g.split()[3])
    return img


# ---------------------------------------------------------------------------------------------------
# The balloon image list of the update window: five 16 x 15 pictures with alpha, in one strip


def balloon_icon(kind):
    w, h, s = 16, 15, 16
    layer = Layer(w, h, s)
    cx, cy = 8.0, 7.5
    white = (255, 255, 255, 255)
    if kind == "warning":
        layer.polygon([(8.0, 0.3), (15.6, 14.4), (0.4, 14.4)], (176, 120, 0, 255))
        layer.polygon([(8.0, 1.9), (14.4, 13.6), (1.6, 13.6)], (255, 204, 40, 255))
        layer.rounded_rect((7.0, 5.0, 9.0, 10.4), 0.9, (40, 32, 0, 255))
        layer.ellipse(8.0, 12.0, 1.05, (40, 32, 0, 255))
        return layer.reduce(w, h)
    rim, fill = {"info": ((20, 84, 170, 255), (48, 128, 222, 255)),
                 "error": ((160, 20, 20, 255), (222, 48, 40, 255)),
                 "question": ((20, 84, 170, 255), (48, 128, 222, 255)),
                 "tick": ((20, 120, 40, 255), (46, 170, 70, 255))}[kind]
    layer.ellipse(cx, cy, 7.3, rim)
    layer.ellipse(cx, cy, 6.3, fill)
    if kind == "info":
        layer.ellipse(cx, 3.9, 1.2, white)
        layer.rounded_rect((6.9, 6.0, 9.1, 12.0), 0.6, white)
    elif kind == "error":
        layer.line(5.2, 4.7, 10.8, 10.3, 1.9, white)
        layer.line(5.2, 10.3, 10.8, 4.7, 1.9, white)
    elif kind == "question":
        layer.arc_band(cx, 5.6, 2.3, 1.8, 180, 400, white)
        a = math.radians(40)
        layer.line(cx + math.cos(a) * 2.3, 5.6 + math.sin(a) * 2.3, cx, 8.9, 1.8, white)
        layer.ellipse(cx, 11.6, 1.1, white)
    else:
        layer.line(4.6, 7.8, 7.0, 10.2, 2.0, white)
        layer.line(7.0, 10.2, 11.6, 5.0, 2.0, white)
    return layer.reduce(w, h)


def balloon_strip():
    strip = Image.new("RGBA", (80, 15), (0, 0, 0, 0))
    for i, kind in enumerate(("info", "warning", "error", "question", "tick")):
        strip.paste(balloon_icon(kind), (i * 16, 0))
    # Fully transparent pixels carry no colour.
    strip.putdata([p if p[3] else (0, 0, 0, 0) for p in strip.getdata()])
    return strip


# ---------------------------------------------------------------------------------------------------


def main():
    os.makedirs(OUT, exist_ok=True)
    save_gif(main_background(), "main_background.gif")
    save_jpeg(clock_dial(), "clock_dial.jpg")
    save_bmp(title_clock(), "title_clock.bmp")
    for words, name in (("开始校准", "calibrate"), ("获取时间", "get_time")):
        for state in ("normal", "hover", "pressed", "disabled"):
            save_gif(big_button(words, state), f"{name}_{state}.gif")
    for kind in ("minimise", "settings", "close"):
        for state in ("normal", "hover", "pressed"):
            save_bmp(title_button(kind, state), f"{kind}_{state}.bmp")
    with open(os.path.join(OUT, "program.ico"), "wb") as f:
        f.write(program_icon())
    with open(os.path.join(OUT, "update.ico"), "wb") as f:
        f.write(update_icon())
    save_bmp(balloon_strip(), "balloon_icons.bmp")


if __name__ == "__main__":
    main()
