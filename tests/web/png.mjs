// A small PNG decoder for the browser's screenshots (8-bit grey, RGB or RGBA, not
// interlaced), with node's zlib, and the measures the tests take of a picture.
import { inflateSync } from 'node:zlib';

export function decodePng(bytes) {
  const signature = [137, 80, 78, 71, 13, 10, 26, 10];
  if (!signature.every((b, i) => bytes[i] === b)) throw new Error('not a PNG');
  let width = 0, height = 0, channels = 0;
  const data = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8], colour = body[9], interlace = body[12];
      channels = { 0: 1, 2: 3, 6: 4 }[colour];
      if (depth !== 8 || !channels || interlace) throw new Error(`PNG of depth ${depth}, colour ${colour}, interlace ${interlace}: not read here`);
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'IEND') {
      break;
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rgba = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride), line = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0, b = previous[i], c = i >= channels ? previous[i - channels] : 0;
      let v;
      switch (filter) {
        case 0: v = 0; break;
        case 1: v = a; break;
        case 2: v = b; break;
        case 3: v = (a + b) >> 1; break;
        case 4: {
          const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
          v = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default: throw new Error(`PNG filter ${filter} on line ${y}`);
      }
      line[i] = (src[i] + v) & 255;
    }
    for (let x = 0; x < width; ++x) {
      const o = (y * width + x) * 4, s = x * channels;
      if (channels === 1) rgba.fill(line[s], o, o + 3);
      else line.copy(rgba, o, s, s + 3);
      rgba[o + 3] = channels === 4 ? line[s + 3] : 255;
    }
    [previous, line] = [line, previous];
  }
  return new Picture(width, height, rgba);
}

export class Picture {
  constructor(width, height, rgba) { Object.assign(this, { width, height, rgba }); }
  pixel(x, y) {
    const o = (Math.round(y) * this.width + Math.round(x)) * 4;
    return { r: this.rgba[o], g: this.rgba[o + 1], b: this.rgba[o + 2] };
  }
  // The mean colour of the square of half-side `r` around (x, y).
  mean(x, y, r) {
    let r_ = 0, g = 0, b = 0, n = 0;
    for (let j = Math.max(0, Math.round(y - r)); j <= Math.min(this.height - 1, Math.round(y + r)); ++j) {
      for (let i = Math.max(0, Math.round(x - r)); i <= Math.min(this.width - 1, Math.round(x + r)); ++i) {
        const p = this.pixel(i, j);
        r_ += p.r; g += p.g; b += p.b; ++n;
      }
    }
    return { r: r_ / n, g: g / n, b: b / n };
  }
  // The mean difference of the channels of two pictures of the same size over a square,
  // from 0 (the same) to 255.
  difference(other, x, y, r) {
    let sum = 0, n = 0;
    for (let j = Math.max(0, Math.round(y - r)); j <= Math.min(this.height - 1, Math.round(y + r)); ++j) {
      for (let i = Math.max(0, Math.round(x - r)); i <= Math.min(this.width - 1, Math.round(x + r)); ++i) {
        const a = this.pixel(i, j), b = other.pixel(i, j);
        sum += Math.abs(a.r - b.r) + Math.abs(a.g - b.g) + Math.abs(a.b - b.b);
        n += 3;
      }
    }
    return sum / n;
  }
  // How many pixels of the rectangle from (x0, y0) to (x1, y1) differ from the other
  // picture's by more than `threshold` in some channel.
  changed(other, x0, y0, x1, y1, threshold = 40) {
    let n = 0;
    for (let j = Math.max(0, Math.round(y0)); j <= Math.min(this.height - 1, Math.round(y1)); ++j) {
      for (let i = Math.max(0, Math.round(x0)); i <= Math.min(this.width - 1, Math.round(x1)); ++i) {
        const a = this.pixel(i, j), b = other.pixel(i, j);
        if (Math.max(Math.abs(a.r - b.r), Math.abs(a.g - b.g), Math.abs(a.b - b.b)) > threshold) ++n;
      }
    }
    return n;
  }
}

// A colour that reads as cloth: green well above red and blue.
export function isGreen({ r, g, b }) { return g > r + 15 && g > b + 10; }
export function isRed({ r, g, b }) { return r > g + 25 && r > b + 15; }
export const show = ({ r, g, b }) => `rgb(${Math.round(r)}, ${Math.round(g)}, ${Math.round(b)})`;
